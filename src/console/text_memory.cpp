#include "console/text_memory.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"

namespace vexo {

namespace {

constexpr TextMemory blankTextMemory() {
    TextMemory memory{};
    for (auto& line : memory.cells)
        for (char& cell : line) cell = ' ';
    memory.rows = TEXT_MODE_ROWS;
    memory.row = 1;
    memory.column = 1;
    memory.cursorVisible = true;
    return memory;
}

void scrollUp() {
    std::memmove(textScreen.cells[0], textScreen.cells[1], size_t(textScreen.rows - 1) * TEXT_COLUMNS);
    std::memset(textScreen.cells[textScreen.rows - 1], ' ', TEXT_COLUMNS);
}

void startNextRow() {
    textScreen.column = 1;
    if (textScreen.row == textScreen.rows)
        scrollUp();
    else
        ++textScreen.row;
}

}  // namespace

// Constant-initialised, so the console works before anything has run.
TextMemory textScreen = blankTextMemory();

void clearTextMemory(int rows) {
    std::memset(textScreen.cells, ' ', sizeof textScreen.cells);
    textScreen.rows = rows;
    textScreen.row = 1;
    textScreen.column = 1;
}

void writeTextToMemory(const char* text) {
    while (*text != '\0') {
        if (*text == '\n') {
            startNextRow();
            ++text;
        } else if (*text == '\r') {
            textScreen.column = 1;
            ++text;
        } else {
            // A run of ordinary characters at once, as much of it as the row
            // holds: a progress line a move is most of a batch run's text.
            const size_t run = std::strcspn(text, "\n\r");
            const size_t count = std::min(run, size_t(TEXT_COLUMNS - textScreen.column + 1));
            std::memcpy(&textScreen.cells[textScreen.row - 1][textScreen.column - 1], text, count);
            text += count;
            textScreen.column += static_cast<int>(count);
            // The column wraps as soon as it passes the last one, as the PC's
            // teletype output does: a line of exactly 80 characters leaves the
            // position at column 1 of the next row.
            if (textScreen.column > TEXT_COLUMNS) startNextRow();
        }
    }
}

void setTextPosition(int row, int column) {
    textScreen.row = std::clamp(row, 1, textScreen.rows);
    textScreen.column = std::clamp(column, 1, TEXT_COLUMNS);
}

void writeTextOnBottomRow(const char* text) {
    char* cells = textScreen.cells[textScreen.rows - 1];
    std::memset(cells, ' ', TEXT_COLUMNS);
    std::memcpy(cells, text, std::min(std::strlen(text), size_t(TEXT_COLUMNS)));
}

std::string rowText(int row) {
    const char* cells = textScreen.cells[row - 1];
    int end = TEXT_COLUMNS;
    while (end > 0 && cells[end - 1] == ' ') --end;
    return std::string(cells, size_t(end));
}

}  // namespace vexo
