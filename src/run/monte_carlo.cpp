#include "run/monte_carlo.h"

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/messages.h"
#include "console/signals.h"
#include "display/f_screen.h"
#include "display/g_screen.h"
#include "display/progress_line.h"
#include "display/status_screen.h"
#include "files/number_format.h"
#include "model/model_state.h"
#include "model/transforms.h"
#include "run/user_messages.h"
#include "walk/trial_move.h"

namespace vexo {

namespace {

constexpr int KEY_G_SCREEN = 'g';
constexpr int KEY_F_SCREEN = 'i';
constexpr int KEY_QUIT = 'q';
constexpr int KEY_RETURN = 'r';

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

// A walk that accepts nothing in this many nG passes stands still; at
// typical acceptance rates of a tenth it would have made ten reports.
constexpr int64_t STANDSTILL_REPORTS = 100;

// Once: a step far too large for the data makes every trial so much worse
// that none is accepted, and the step adapts only at accepted moves.
void noteStandstillIfDue(LoopCounters& counters, bool accepted) {
    counters.passesSinceAccepted = accepted ? 0 : counters.passesSinceAccepted + 1;
    if (counters.standstillNoted || counters.passesSinceAccepted < STANDSTILL_REPORTS * model.nG) return;
    counters.standstillNoted = true;
    const std::string note = "vexo: no move accepted in " + std::to_string(counters.passesSinceAccepted) +
                             " passes: the step dG = " + generalText(model.dG) +
                             " is likely far too large for these data (dG_start in the INI file)";
    writeErrorLine(note.c_str());
}

void serveKeyboard(int& key, PassCache& cache) {
    if (!keyWaiting()) return;
    key = readKey();
    // A graph screen consumes the key that closes it; `key` keeps g or i.
    // After the S(Q) screen Fcalc is rebuilt, so the trials swept ahead
    // against the old one must go.
    if (key == KEY_G_SCREEN || key == KEY_F_SCREEN) {
        settleTrial(cache);
        if (key == KEY_G_SCREEN) {
            showGScreen();
        } else {
            showFScreen();
            // The walk goes on from the F(Q) of G formed afresh, free of the
            // incremental drift: a look at the S(Q) screen has always done so,
            // and the result files hold it.
            computeFcalc();
        }
        dropTrialsAhead(cache);
    }
}

void report(LoopCounters& counters) {
    counters.adv = std::log(model.Pcur / counters.PcurReport);
    counters.acceptFraction = static_cast<double>(model.nG) / static_cast<double>(counters.nTrialsSinceReport);
    counters.PcurReport = model.Pcur;
    counters.nTrialsSinceReport = 0;

    // dGlast keeps every point's last accepted change, however old.
    double largest = 0;
    for (int32_t i = 0; i <= model.nG; ++i)
        if (std::fabs(model.dGlast[i]) > largest) largest = std::fabs(model.dGlast[i]);
    model.dG = 1.07 * largest;
    refreshStepSize();

    for (int32_t i = 0; i <= model.nQ; ++i) {
        model.dFshow[i] = model.dFacc[i];
        model.dFacc[i] = 0;
    }
}

// The accepted move is installed; what follows is the loop's own part.
void showAcceptedTrial(LoopCounters& counters) {
    writeProgressLine(counters.nTrials, counters.acceptFraction, counters.adv);
    if (model.nAccepted % model.nG == 0) report(counters);
}

// Holds at the end of the first pass after which nAccepted is nTherm - 1:
// what was accumulated up to here is discarded from the average.
void endThermalisationIfDue() {
    if (model.thermalising == 0 || model.nAccepted + 1 != model.nTherm) return;
    model.Wsum = 0;
    for (int32_t i = 0; i <= model.nG; ++i) model.Gsum[i] = 0;
    model.thermalising = 0;
    eraseThermalisationNotice();
    showStatusScreen();
}

void makePass(int& key, LoopCounters& counters, PassCache& cache) {
    serveKeyboard(key, cache);
    counters.nTrialsSinceReport = counters.nTrialsSinceReport + 1;
    const bool accepted = makeTrial(cache);
    writeOwedOverflowLines();
    counters.nTrials = counters.nTrials + 1;
    if (accepted) showAcceptedTrial(counters);
    noteStandstillIfDue(counters, accepted);
    endThermalisationIfDue();
}

}  // namespace

LoopEnd runMonteCarlo(PassCache& cache, int64_t passesMade) {
    int key = '1';
    LoopCounters counters;
    counters.nTrials = passesMade;
    counters.PcurReport = model.Pcur;
    prepareTrials(cache);
    for (;;) {
        if (key == KEY_QUIT || stopSignal() != 0) break;
        if (model.nAccepted >= model.NMCS) break;
        makePass(key, counters, cache);
        if (key == KEY_RETURN) break;
    }
    settleTrial(cache);
    return {key, counters.nTrials};
}

}  // namespace vexo
