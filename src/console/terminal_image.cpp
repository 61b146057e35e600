#include "console/terminal_image.h"

#include <algorithm>

#include "console/frame_buffer.h"
#include "console/text_memory.h"

namespace vexo {

namespace {

// Cells hold bytes of the program's own texts; anything that a terminal would
// take as a control is shown as a blank, anything outside ASCII as '?'.
char32_t glyphOfText(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return U' ';
    if (byte >= 0x80) return U'?';
    return byte;
}

// Bit of the braille dot in column dx (0-1) and row dy (0-3) of a cell.
constexpr uint8_t BRAILLE_DOT[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
constexpr char32_t BRAILLE_BLANK = 0x2800;

// The pixels [first, end) that dot `dot` of `dots` covers along an axis of
// `pixels`; never empty, so a window larger than the frame still shows it.
void dotSpan(int dot, int dots, int pixels, int& first, int& end) {
    first = int(int64_t(dot) * pixels / dots);
    end = std::max(first + 1, int(int64_t(dot + 1) * pixels / dots));
}

TerminalCell brailleCell(int cellRow, int cellColumn, int rows, int columns) {
    uint8_t dots = 0;
    uint32_t newest = 0;
    uint8_t colour = TEXT_COLOUR;
    for (int dy = 0; dy < 4; ++dy) {
        int y0 = 0, y1 = 0;
        dotSpan(cellRow * 4 + dy, rows * 4, SCREEN_HEIGHT, y0, y1);
        for (int dx = 0; dx < 2; ++dx) {
            int x0 = 0, x1 = 0;
            dotSpan(cellColumn * 2 + dx, columns * 2, SCREEN_WIDTH, x0, x1);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    if (frameBuffer.colour[y][x] == 0) continue;
                    dots |= BRAILLE_DOT[dy][dx];
                    // A cell shows one colour: that of the line drawn last in it.
                    if (frameBuffer.drawnBy[y][x] >= newest) {
                        newest = frameBuffer.drawnBy[y][x];
                        colour = frameBuffer.colour[y][x];
                    }
                }
        }
    }
    if (dots == 0) return {U' ', TEXT_COLOUR};
    return {BRAILLE_BLANK + dots, colour};
}

}  // namespace

void renderTextImage(std::vector<TerminalCell>& image, int rows, int columns) {
    image.resize(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            image[size_t(r) * columns + c] = {glyphOfText(textScreen.cells[r][c]), TEXT_COLOUR};
}

void renderGraphicsImage(std::vector<TerminalCell>& image, int rows, int columns) {
    image.resize(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) image[size_t(r) * columns + c] = brailleCell(r, c, rows, columns);
    // Labels go over the drawing, blanks let it show through. In a window of
    // fewer than 30 rows two labelled text rows may scale to one terminal row:
    // the later one then moves down, so that no label hides another.
    const int textColumns = std::min(columns, TEXT_COLUMNS);
    int firstFreeRow = 0;
    for (int r = 0; r < textScreen.rows; ++r) {
        bool labelled = false;
        for (int c = 0; c < textColumns; ++c) labelled = labelled || glyphOfText(textScreen.cells[r][c]) != U' ';
        if (!labelled) continue;
        const int row = std::min(std::max(r * rows / textScreen.rows, firstFreeRow), rows - 1);
        firstFreeRow = row + 1;
        for (int c = 0; c < textColumns; ++c) {
            const char32_t glyph = glyphOfText(textScreen.cells[r][c]);
            if (glyph != U' ') image[size_t(row) * columns + c] = {glyph, TEXT_COLOUR};
        }
    }
}

int ansiForeground(int vgaColour) {
    // VGA orders blue, green, red as bits 0, 1, 2; ANSI as red, green, blue.
    // Brown (6) is the dim yellow.
    static constexpr int ANSI[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    return ANSI[vgaColour & 15];
}

}  // namespace vexo
