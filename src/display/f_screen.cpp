/*
 * Draws the measured and calculated structure factor above their difference, in graphics mode.
 * drawFScreen first finds the ranges of all curves, then derives the scales from them, and only
 * then draws; showFScreen adds the wait and the way back to the status screen.
 */
#include "display/f_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "display/console_stream.h"
#include "display/graph_plot.h"
#include "display/status_screen.h"
#include "model/model_state.h"
#include "model/transforms.h"

namespace vexo {

// Two panels over the whole height: Fexp and the F(Q) of Gavg with the bars
// of dFshow, then their difference down to y = 480, on one vertical scale.
void drawFScreen(Calculation& calc) {
    enterGraphicsMode();
    // From row 2, 28 line feeds reach row 30, the last in graphics mode; one more would scroll the
    // labels.
    con << "Structure" << endOfLine << "Factor" << std::string(28, '\n') << "Difference";

    formAverageG(calc);
    const std::vector<double> Fcalc = computeFcalcOfGavg(calc);

    // Starting from 0 keeps zero inside both ranges, so each panel contains its zero line.
    double maxF = 0, minF = 0, maxDiff = 0, minDiff = 0, maxAbsDF = 0;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        widenRange(calc.data.Fexp[i], minF, maxF);
        widenRange(Fcalc[i], minF, maxF);
        widenRange(Fcalc[i] - calc.data.Fexp[i], minDiff, maxDiff);
        if (std::fabs(calc.walk.dFshow[i]) > maxAbsDF) maxAbsDF = std::fabs(calc.walk.dFshow[i]);
    }
    const double xScale = scaleOf(639, calc.data.nQ);
    // Both ranges share the 480 rows. With F from -1 to 2 and the difference from -0.5 to 0.5 the
    // sum is 4; at 120 pixels per unit the upper panel takes 360, with zero at 240, and the lower
    // zero line lies at 420.
    const double yScale = scaleOf(480, maxF - minF + maxDiff - minDiff);
    const double barScale = scaleOf(25, maxAbsDF);

    const double zeroOfF = maxF * yScale;
    drawHorizontalLine(DARK_GREY, zeroOfF);
    drawHorizontalLine(DARK_GREY, minDiff * yScale + 480);
    drawBars(calc.walk.dFshow, 0, calc.data.nQ, xScale, zeroOfF, barScale);
    drawCurve(LIGHT_BLUE, calc.data.nQ, xScale, [&](int32_t j) { return (maxF - calc.data.Fexp[j]) * yScale; });
    drawCurve(WHITE, calc.data.nQ, xScale, [&](int32_t j) { return (maxF - Fcalc[j]) * yScale; });
    // The smallest difference lands on 480 and the largest where the upper panel ends, so the two
    // panels meet without overlapping.
    drawCurve(LIGHT_GREEN, calc.data.nQ, xScale,
              [&](int32_t j) { return 480 - (Fcalc[j] - minDiff - calc.data.Fexp[j]) * yScale; });
}

void showFScreen(Calculation& calc) {
    drawFScreen(calc);
    waitAndReturnToStatusScreen(calc);
}

}  // namespace vexo
