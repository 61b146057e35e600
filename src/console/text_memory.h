#pragma once
// The text cells of the screen: 80 x 25 in text mode, 80 x 30 in graphics
// mode, with the text position (rows and columns from 1).

#include <string>

namespace vexo {

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_MODE_ROWS = 25;
constexpr int GRAPHICS_MODE_ROWS = 30;

struct TextMemory {
    char cells[GRAPHICS_MODE_ROWS][TEXT_COLUMNS];
    int rows;
    int row;
    int column;
    bool cursorVisible;
};

extern TextMemory textScreen;

// All cells blank, the text position at row 1, column 1.
void clearTextMemory(int rows);
void writeTextToMemory(const char* text);
// Clamps each value into the screen.
void setTextPosition(int row, int column);
// The row's text without its trailing blanks (rows from 1).
std::string rowText(int row);
// Replaces the bottom row with `text`; the text position stays.
void writeTextOnBottomRow(const char* text);

}  // namespace vexo
