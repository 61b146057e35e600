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
void drawGScreen() {
    enterGraphicsMode();
    con << "Noise"
        << "\n\n\n\n"
        << "Reduced" << endOfLine << "RDF" << std::string(24, '\n') << "Difference";

    formAverageG();

    double maxG = 0, minG = 0, maxDiff = 0, minDiff = 0, maxAbsDG = 0;
    // noiseTerm[1] is 0: no window is centred there.
    double maxNoise = model.noiseTerm[1];
    for (int32_t i = 0; i <= model.nG; ++i) {
        widenRange(model.Gstart[i], minG, maxG);
        widenRange(model.Gavg[i], minG, maxG);
        widenRange(model.Gavg[i] - model.Gstart[i], minDiff, maxDiff);
        if (std::fabs(model.dGlast[i]) > maxAbsDG) maxAbsDG = std::fabs(model.dGlast[i]);
        if (model.noiseTerm[i] > maxNoise) maxNoise = model.noiseTerm[i];
    }
    const double xScale = scaleOf(639, model.nG);
    const double yScale = scaleOf(430, maxG - minG + maxDiff - minDiff);
    const double barScale = scaleOf(25, maxAbsDG);
    const double noiseScale = scaleOf(50, maxNoise);

    const double zeroOfG = maxG * yScale + 50;
    drawHorizontalLine(DARK_GREY, zeroOfG);
    drawHorizontalLine(DARK_GREY, minDiff * yScale + 480);
    drawHorizontalLine(DARK_GREY, 50);
    drawBars(model.dGlast, 1, model.nG, xScale, zeroOfG, barScale);
    drawCurve(LIGHT_BLUE, model.nG, xScale, [&](int32_t j) { return 50 - (model.Gstart[j] - maxG) * yScale; });
    drawCurve(WHITE, model.nG, xScale, [&](int32_t j) { return 50 - (model.Gavg[j] - maxG) * yScale; });
    drawCurve(LIGHT_GREEN, model.nG, xScale,
              [&](int32_t j) { return 480 - (model.Gavg[j] - minDiff - model.Gstart[j]) * yScale; });
    drawCurve(BROWN, model.nG, xScale, [&](int32_t j) { return 50 - model.noiseTerm[j] * noiseScale; });
}

void showGScreen() {
    drawGScreen();
    waitAndReturnToStatusScreen();
}

}  // namespace vexo
