#include "console/frame_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vexo {

FrameBuffer frameBuffer = {{}, {}, 0, 15, 0, 0};

namespace {

void plot(int x, int y) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return;
    frameBuffer.colour[y][x] = uint8_t(frameBuffer.drawColour);
    frameBuffer.drawnBy[y][x] = frameBuffer.linesDrawn;
}

// Steps k = first..last of a line that advances one pixel per step along its
// major axis (start a0, direction aStep, length aLength) and by the rounded
// fraction k * bLength / aLength along the minor one. The rounding is
// Bresenham's: to the nearer pixel, a tie towards the start. In closed form
// the walk can begin where the line enters the screen, so a line from far
// outside costs no more than one across it.
void walkLine(bool xMajor, int a0, int b0, int aStep, int bStep, int64_t aLength, int64_t bLength, int64_t first,
              int64_t last) {
    for (int64_t k = first; k <= last; ++k) {
        const int64_t offset = (2 * k * bLength + aLength - 1) / (2 * aLength);
        const int a = a0 + aStep * int(k);
        const int b = b0 + bStep * int(offset);
        if (xMajor)
            plot(a, b);
        else
            plot(b, a);
    }
}

// The steps k in 0..length at which a0 + step * k lies in 0..limit - 1.
void stepsOnScreen(int a0, int step, int64_t length, int limit, int64_t& first, int64_t& last) {
    if (step > 0) {
        first = std::max<int64_t>(0, -a0);
        last = std::min<int64_t>(length, limit - 1 - a0);
    } else {
        first = std::max<int64_t>(0, a0 - (limit - 1));
        last = std::min<int64_t>(length, a0);
    }
}

}  // namespace

void clearFrameBuffer() {
    std::memset(frameBuffer.colour, 0, sizeof frameBuffer.colour);
    std::memset(frameBuffer.drawnBy, 0, sizeof frameBuffer.drawnBy);
    frameBuffer.linesDrawn = 0;
}

void drawClippedLine(int x0, int y0, int x1, int y1) {
    ++frameBuffer.linesDrawn;
    const int64_t dx = std::abs(x1 - x0);
    const int64_t dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    if (dx == 0 && dy == 0) {
        plot(x0, y0);
        return;
    }
    int64_t first = 0;
    int64_t last = 0;
    if (dx >= dy) {
        stepsOnScreen(x0, sx, dx, SCREEN_WIDTH, first, last);
        walkLine(true, x0, y0, sx, sy, dx, dy, first, last);
    } else {
        stepsOnScreen(y0, sy, dy, SCREEN_HEIGHT, first, last);
        walkLine(false, y0, x0, sy, sx, dy, dx, first, last);
    }
}

void setDrawColour(int colour) { frameBuffer.drawColour = ((colour % 16) + 16) % 16; }

void movePen(int16_t x, int16_t y) {
    frameBuffer.penX = x;
    frameBuffer.penY = y;
}

}  // namespace vexo
