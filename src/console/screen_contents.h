#pragma once
// Read access to what has been drawn, for rendering and tests.

namespace vexo {

// Colour index of a pixel of the frame buffer; 0 outside the screen.
int pixelColour(int x, int y);
// Character at a text cell (rows and columns from 1) of the current mode;
// 0 outside it.
char textCell(int row, int column);
// The text position.
int textRow();
int textColumn();

}  // namespace vexo
