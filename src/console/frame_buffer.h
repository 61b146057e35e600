#pragma once
// The 640 x 480 graphics screen: a colour index per pixel and, for showing
// it at a lower resolution, the order in which the pixels were drawn.

#include <cstdint>

#include "console/console.h"

namespace vexo {

struct FrameBuffer {
    uint8_t colour[SCREEN_HEIGHT][SCREEN_WIDTH];
    // Number of the line that last drew the pixel; 0 for never.
    uint32_t drawnBy[SCREEN_HEIGHT][SCREEN_WIDTH];
    uint32_t linesDrawn;
    int drawColour;
    int penX;
    int penY;
};

extern FrameBuffer frameBuffer;

void setDrawColour(int colour);
void movePen(int16_t x, int16_t y);

void clearFrameBuffer();
// The pixels of the line from (x0, y0) to (x1, y1), both ends included, that
// lie on the screen, in the draw colour.
void drawClippedLine(int x0, int y0, int x1, int y1);

}  // namespace vexo
