#pragma once
// The Monte Carlo loop: passes until NMCS accepted moves or until whoever
// runs it asks it to stop. What a pass shows (a progress line, a note, the
// lines that the exponential owes) goes to a watcher, so the program and the
// library run the same loop.

#include <cstdint>
#include <string>

#include "model/model_state.h"
#include "walk/pass_cache.h"

namespace vexo {

// The loop's own bookkeeping between reports.
struct LoopCounters {
    // 64 bits: a long run makes more than 2^31 passes.
    int64_t nTrials = 0;
    int64_t nTrialsSinceReport = 0;
    double acceptFraction = 0;
    double PcurReport = 0;
    double adv = 0;
    int64_t passesSinceAccepted = 0;
    bool standstillNoted = false;
};

class WalkWatcher {
public:
    virtual ~WalkWatcher() = default;
    // Before every pass: true ends the walk without it.
    virtual bool stopBeforePass() = 0;
    // Just before a pass, which may look at the state after settleTrial:
    // true makes this pass the last.
    virtual bool lastPassAfter(PassCache& cache) = 0;
    // After the trial, whatever became of it (the walk's expOverflows are
    // the exponential's lines that it owes).
    virtual void trialMade() = 0;
    // An accepted move is installed, before the report it may close; what
    // only its exact sums give may be owed (acceptedMovesOwed).
    virtual void accepted(const LoopCounters& counters) = 0;
    // A report after every nG accepted moves has adapted the step dG.
    virtual void stepAdapted() = 0;
    // Once, when no move has been accepted for long: what the user should know.
    virtual void standstill(const std::string& note) = 0;
    // The thermalisation has ended and the average starts afresh.
    virtual void thermalisationEnded() = 0;
};

// Returns the number of passes, counted from passesMade (for tests of long
// runs: 0 otherwise). The last trial is settled.
int64_t runWalk(Calculation& calc, PassCache& cache, WalkWatcher& watcher, int64_t passesMade = 0);

}  // namespace vexo
