/*
 * Looks up single pixels and text cells directly in the shared screen state, changing nothing.
 */
#include "console/screen_contents.h"

#include "console/console.h"
#include "console/frame_buffer.h"
#include "console/text_memory.h"

namespace vexo {

int pixelColour(int x, int y) {
    // A cleared pixel also reads 0, so 0 alone does not mean outside.
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return 0;
    return frameBuffer.colour[y][x];
}

char textCell(int row, int column) {
    if (row < 1 || row > textScreen.rows || column < 1 || column > TEXT_COLUMNS) return 0;
    // Row 1, column 1 is cells[0][0].
    return textScreen.cells[row - 1][column - 1];
}

int textRow() { return textScreen.row; }

int textColumn() { return textScreen.column; }

}  // namespace vexo
