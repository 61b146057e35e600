#include "walk/walk_loop.h"

#include <cmath>
#include <string>

#include "files/number_format.h"
#include "walk/trial_move.h"

namespace vexo {

namespace {

// A walk that accepts nothing in this many nG passes stands still; at
// typical acceptance rates of a tenth it would have made ten reports.
constexpr int64_t STANDSTILL_REPORTS = 100;

// Once: a step far too large for the data makes every trial so much worse
// that none is accepted, and the step adapts only at accepted moves.
void noteStandstillIfDue(Calculation& calc, LoopCounters& counters, bool accepted, WalkWatcher& watcher) {
    counters.passesSinceAccepted = accepted ? 0 : counters.passesSinceAccepted + 1;
    if (counters.standstillNoted || counters.passesSinceAccepted < STANDSTILL_REPORTS * calc.grid.nG) return;
    counters.standstillNoted = true;
    watcher.standstill("vexo: no move accepted in " + std::to_string(counters.passesSinceAccepted) +
                       " passes: the step dG = " + generalText(calc.walk.dG) +
                       " is likely far too large for these data (dG_start in the INI file)");
}

void report(Calculation& calc, LoopCounters& counters, WalkWatcher& watcher) {
    counters.adv = std::log(calc.walk.Pcur / counters.PcurReport);
    counters.acceptFraction = static_cast<double>(calc.grid.nG) / static_cast<double>(counters.nTrialsSinceReport);
    counters.PcurReport = calc.walk.Pcur;
    counters.nTrialsSinceReport = 0;

    // dGlast keeps every point's last accepted change, however old.
    double largest = 0;
    for (int32_t i = 0; i <= calc.grid.nG; ++i)
        if (std::fabs(calc.walk.dGlast[i]) > largest) largest = std::fabs(calc.walk.dGlast[i]);
    calc.walk.dG = 1.07 * largest;
    watcher.stepAdapted();

    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        calc.walk.dFshow[i] = calc.walk.dFacc[i];
        calc.walk.dFacc[i] = 0;
    }
}

// Holds at the end of the first pass after which nAccepted is nTherm - 1:
// what was accumulated up to here is discarded from the average.
void endThermalisationIfDue(Calculation& calc, PassCache& cache, WalkWatcher& watcher) {
    if (calc.walk.thermalising == 0 || calc.walk.nAccepted + 1 != calc.walk.nTherm) return;
    settleAcceptedMoves(calc, cache);
    calc.walk.Wsum = 0;
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.Gsum[i] = 0;
    calc.walk.thermalising = 0;
    watcher.thermalisationEnded();
}

// Returns whether the watcher made it the last.
bool makePass(Calculation& calc, LoopCounters& counters, PassCache& cache, WalkWatcher& watcher) {
    const bool last = watcher.lastPassAfter(cache);
    counters.nTrialsSinceReport = counters.nTrialsSinceReport + 1;
    const bool accepted = makeTrial(calc, cache);
    watcher.trialMade();
    counters.nTrials = counters.nTrials + 1;
    if (accepted) {
        watcher.accepted(counters);
        if (calc.walk.nAccepted % calc.grid.nG == 0) {
            settleAcceptedMoves(calc, cache);
            report(calc, counters, watcher);
        }
    }
    noteStandstillIfDue(calc, counters, accepted, watcher);
    endThermalisationIfDue(calc, cache, watcher);
    return last;
}

}  // namespace

int64_t runWalk(Calculation& calc, PassCache& cache, WalkWatcher& watcher, int64_t passesMade) {
    LoopCounters counters;
    counters.nTrials = passesMade;
    counters.PcurReport = calc.walk.Pcur;
    prepareTrials(calc, cache);
    for (;;) {
        if (watcher.stopBeforePass()) break;
        if (calc.walk.nAccepted >= calc.settings.NMCS) break;
        if (makePass(calc, counters, cache, watcher)) break;
    }
    settleTrial(calc, cache);
    return counters.nTrials;
}

}  // namespace vexo
