#include "run/run_summary.h"

#include <csignal>
#include <string>

#include "console/messages.h"
#include "display/status_screen.h"
#include "files/number_format.h"
#include "model/model_state.h"
#include "prob/noise.h"
#include "prob/probability.h"

namespace vexo {

namespace {

std::string endReason(const LoopEnd& end, int stopSignal) {
    switch (stopSignal) {
        case 0: break;
        case SIGINT: return "stopped by SIGINT";
        case SIGTERM: return "stopped by SIGTERM";
        case SIGHUP: return "stopped by SIGHUP";
        default: return "stopped by signal " + std::to_string(stopSignal);
    }
    if (end.lastKey == 'q') return "q was pressed";
    if (end.lastKey == 'r') return "r was pressed";
    return "NMCS reached";
}

}  // namespace

void writeRunSummary(const LoopEnd& end, int stopSignal, bool allFilesWritten) {
    // Fcalc is the F(Q) of the averaged G(R), as final.iff holds it.
    const double chi2 = chi2Q();
    const double noise = totalNoise();
    const double density = sumRuleQ() / DENSITY_DIVISOR;
    const double norm = normOfG();
    reportDetail(std::to_string(model.nAccepted) + " of " + std::to_string(model.NMCS) + " accepted steps in " +
                 std::to_string(end.passes) + " passes; the result has chi2(Q) " + generalText(chi2) + ", noise " +
                 generalText(noise) + ", density " + generalText(density) + ", norm " + generalText(norm) + "; " +
                 endReason(end, stopSignal) + "; " +
                 (allFilesWritten ? "every result file written" : "NOT every result file written"));
}

}  // namespace vexo
