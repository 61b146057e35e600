#include "display/g_screen.h"

#include <cmath>
#include <string>

#include "display/console_stream.h"
#include "display/graph_plot.h"
#include "display/status_screen.h"
#include "model/model_state.h"

namespace vexo {

// Three panels: the noise term above y = 50, then Gstart and Gavg with the
// bars of the last accepted changes, then their difference down to y = 480.
// The two lower panels share one vertical scale over 430 pixels.
void drawGScreen(Calculation& calc) {
    enterGraphicsMode();
    con << "Noise"
        << "\n\n\n\n"
        << "Reduced" << endOfLine << "RDF" << std::string(24, '\n') << "Difference";

    formAverageG(calc);

    double maxG = 0, minG = 0, maxDiff = 0, minDiff = 0, maxAbsDG = 0;
    // noiseTerm[1] is 0: no window is centred there.
    double maxNoise = calc.walk.noiseTerm[1];
    for (int32_t i = 0; i <= calc.grid.nG; ++i) {
        widenRange(calc.walk.Gstart[i], minG, maxG);
        widenRange(calc.walk.Gavg[i], minG, maxG);
        widenRange(calc.walk.Gavg[i] - calc.walk.Gstart[i], minDiff, maxDiff);
        if (std::fabs(calc.walk.dGlast[i]) > maxAbsDG) maxAbsDG = std::fabs(calc.walk.dGlast[i]);
        if (calc.walk.noiseTerm[i] > maxNoise) maxNoise = calc.walk.noiseTerm[i];
    }
    const double xScale = scaleOf(639, calc.grid.nG);
    const double yScale = scaleOf(430, maxG - minG + maxDiff - minDiff);
    const double barScale = scaleOf(25, maxAbsDG);
    const double noiseScale = scaleOf(50, maxNoise);

    const double zeroOfG = maxG * yScale + 50;
    drawHorizontalLine(DARK_GREY, zeroOfG);
    drawHorizontalLine(DARK_GREY, minDiff * yScale + 480);
    drawHorizontalLine(DARK_GREY, 50);
    drawBars(calc.walk.dGlast, 1, calc.grid.nG, xScale, zeroOfG, barScale);
    drawCurve(LIGHT_BLUE, calc.grid.nG, xScale, [&](int32_t j) { return 50 - (calc.walk.Gstart[j] - maxG) * yScale; });
    drawCurve(WHITE, calc.grid.nG, xScale, [&](int32_t j) { return 50 - (calc.walk.Gavg[j] - maxG) * yScale; });
    drawCurve(LIGHT_GREEN, calc.grid.nG, xScale,
              [&](int32_t j) { return 480 - (calc.walk.Gavg[j] - minDiff - calc.walk.Gstart[j]) * yScale; });
    drawCurve(BROWN, calc.grid.nG, xScale, [&](int32_t j) { return 50 - calc.walk.noiseTerm[j] * noiseScale; });
}

void showGScreen(Calculation& calc) {
    drawGScreen(calc);
    waitAndReturnToStatusScreen(calc);
}

}  // namespace vexo
