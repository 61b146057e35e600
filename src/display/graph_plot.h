#pragma once
// Drawing aids shared by the two graph screens. Coordinates are formed in
// double and truncated toward zero; a coordinate that is not finite has no
// pixel, and the element that needs it is left out (a curve breaks there).

#include <cstdint>

#include "console/console.h"
#include "console/frame_buffer.h"
#include "model/model_state.h"

namespace vexo {

// VGA palette indices of the graph elements.
constexpr int DARK_GREY = 8;
constexpr int RED = 4;
constexpr int BROWN = 6;
constexpr int LIGHT_BLUE = 9;
constexpr int LIGHT_GREEN = 10;
constexpr int WHITE = 15;

// The pixel of a coordinate: false when it is not finite; a finite value
// beyond the 16-bit range is clamped into it (the console clips the line).
bool pixelOf(double coordinate, int16_t& pixel);

// span / divisor, or NaN when the divisor is zero or not finite, so that no
// element drawn with that scale gets a pixel.
double scaleOf(double span, double divisor);

// Widens [low, high] to hold value; a NaN value leaves it unchanged.
void widenRange(double value, double& low, double& high);

// Gavg = Gsum / Wsum on the whole R grid, the average that both screens show.
void formAverageG(Calculation& calc);

void drawHorizontalLine(int colour, double y);

// Red bars of change[first..last] at x = j * xScale, rising from base by
// change[j] * barScale (a positive change points up).
void drawBars(const double* change, int32_t first, int32_t last, double xScale, double base, double barScale);

// A curve through the points j = 0..lastIndex at x = j * xScale, y = yOf(j).
template <typename HeightOfPoint>
void drawCurve(int colour, int32_t lastIndex, double xScale, HeightOfPoint yOf) {
    setDrawColour(colour);
    bool penDown = false;
    for (int32_t j = 0; j <= lastIndex; ++j) {
        int16_t x = 0;
        int16_t y = 0;
        if (!pixelOf(j * xScale, x) || !pixelOf(yOf(j), y)) {
            penDown = false;
            continue;
        }
        if (penDown)
            drawLineTo(x, y);
        else
            movePen(x, y);
        penDown = true;
    }
}

// The modal end of a graph screen: one key, discarded, then the status
// screen drawn anew in text mode.
void waitAndReturnToStatusScreen(Calculation& calc);

}  // namespace vexo
