/*
 * Turns graph values into pen moves and lines on the graphics screen. Callers form a scale with
 * scaleOf, multiply their values by it and pass the results through pixelOf. The colour set by one
 * drawing call stays set for the next.
 */
#include "display/graph_plot.h"

#include <cmath>

#include "console/frame_buffer.h"
#include "console/keyboard.h"
#include "display/status_screen.h"
#include "model/model_state.h"

namespace vexo {

bool pixelOf(double coordinate, int16_t& pixel) {
    if (!std::isfinite(coordinate)) return false;
    // Clamped before the conversion, which is undefined outside the range.
    double truncated = std::trunc(coordinate);
    if (truncated < INT16_MIN) truncated = INT16_MIN;
    if (truncated > INT16_MAX) truncated = INT16_MAX;
    pixel = static_cast<int16_t>(truncated);
    return true;
}

double scaleOf(double span, double divisor) {
    // An infinite divisor would otherwise give the scale 0 and flatten a curve onto one line.
    if (divisor == 0 || !std::isfinite(divisor)) return std::nan("");
    return span / divisor;
}

// With low and high both starting at 0, as in drawGScreen, the range keeps 0 inside it.
void widenRange(double value, double& low, double& high) {
    if (value > high) high = value;
    if (value < low) low = value;
}

void formAverageG(Calculation& calc) {
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.Gavg[i] = calc.walk.Gsum[i] / calc.walk.Wsum;
}

void drawHorizontalLine(int colour, double y) {
    int16_t row = 0;
    if (!pixelOf(y, row)) return;
    setDrawColour(colour);
    movePen(0, row);
    drawLineTo(SCREEN_WIDTH - 1, row);
}

void drawBars(const double* change, int32_t first, int32_t last, double xScale, double base, double barScale) {
    setDrawColour(RED);
    for (int32_t j = first; j <= last; ++j) {
        int16_t x = 0;
        int16_t foot = 0;
        int16_t tip = 0;
        // Rows count downwards: base 200, change 0.5 and barScale 20 put the tip at row 190.
        if (!pixelOf(j * xScale, x) || !pixelOf(base, foot) || !pixelOf(base - change[j] * barScale, tip)) continue;
        movePen(x, foot);
        drawLineTo(x, tip);
    }
}

void waitAndReturnToStatusScreen(Calculation& calc) {
    readKey();
    enterTextMode();
    showStatusScreen(calc);
}

}  // namespace vexo
