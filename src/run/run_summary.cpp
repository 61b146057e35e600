/*
 * Builds the closing line of a run from the result, the loop's end and the signal number.
 * endReason supplies its reason, and can also be called alone for the same words.
 */
#include "run/run_summary.h"

#include <csignal>
#include <string>

#include "console/messages.h"
#include "files/number_format.h"

namespace vexo {

std::string endReason(const LoopEnd& end, int stopSignal) {
    // A signal outranks the last key: with SIGINT and lastKey 'q' the reason is "stopped by
    // SIGINT". Only 0 goes on to the key tests.
    switch (stopSignal) {
        case 0: break;
        case SIGINT: return "stopped by SIGINT";
        case SIGTERM: return "stopped by SIGTERM";
        case SIGHUP: return "stopped by SIGHUP";
        default: return "stopped by signal " + std::to_string(stopSignal);
    }
    if (end.lastKey == 'q') return "q was pressed";
    if (end.lastKey == 'r') return "r was pressed";
    // Reached with no signal and a last key other than q or r.
    return "NMCS reached";
}

void writeRunSummary(const Result& result, const LoopEnd& end, int stopSignal, bool allFilesWritten) {
    reportDetail(std::to_string(result.accepted) + " of " + std::to_string(result.settings.NMCS) +
                 " accepted steps in " + std::to_string(end.passes) + " passes; the result has chi2(Q) " +
                 generalText(result.chi2) + ", noise " + generalText(result.noise) + ", density " +
                 generalText(result.density) + ", norm " + generalText(result.norm) + "; " +
                 endReason(end, stopSignal) + "; " +
                 (allFilesWritten ? "every result file written" : "NOT every result file written"));
}

}  // namespace vexo
