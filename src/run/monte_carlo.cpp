#include "run/monte_carlo.h"

#include "console/clock.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/messages.h"
#include "console/signals.h"
#include "display/f_screen.h"
#include "display/g_screen.h"
#include "display/progress_line.h"
#include "display/status_screen.h"
#include "model/transforms.h"
#include "run/user_messages.h"
#include "walk/trial_move.h"
#include "walk/walk_loop.h"

namespace vexo {

namespace {

constexpr int KEY_G_SCREEN = 'g';
constexpr int KEY_F_SCREEN = 'i';
constexpr int KEY_QUIT = 'q';
constexpr int KEY_RETURN = 'r';

// A command key in either case; the byte after a 0 is a key's PC scan code
// (71 for Home is 'G'), never a command.
int commandKey(int key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

class ConsoleWatcher : public WalkWatcher {
public:
    ConsoleWatcher(Calculation& calc, PassCache& cache)
        : calc_(calc), cache_(cache), started_(monotonicMicroseconds()) {}

    void showProgress() const {
        const double elapsed = static_cast<double>(monotonicMicroseconds() - started_) * 1e-6;
        showRunProgress(calc_.walk.nAccepted, calc_.settings.NMCS, elapsed);
    }

    int lastKey() const { return key_; }

    bool stopBeforePass() override { return key_ == KEY_QUIT || stopSignal() != 0; }

    bool lastPassAfter(PassCache& cache) override {
        if (lineOwed_ && offeredLineIsDue()) offerOwedLine();
        serveKeyboard(cache);
        return key_ == KEY_RETURN;
    }

    void trialMade() override {
        if (calc_.walk.expOverflows > 0) offerOwedLine();
        writeOwedOverflowLines(calc_);
    }

    // The line of an accepted move whose sums are owed is offered when it
    // would be shown, or before any other output, with the sums then formed:
    // forming them at every accepted move would undo what owing them saves.
    void accepted(const LoopCounters& counters) override {
        if (acceptedMovesOwed(cache_) && !offeredLineIsDue()) {
            withdrawRewrittenLine();
            lineOwed_ = true;
            owedLine_ = counters;
            return;
        }
        settleAcceptedMoves(calc_, cache_);
        lineOwed_ = false;
        offerProgressLine(calc_, counters.nTrials, counters.acceptFraction, counters.adv);
    }

    void stepAdapted() override {
        offerOwedLine();
        refreshStepSize(calc_);
        showProgress();
    }

    void standstill(const std::string& note) override {
        offerOwedLine();
        writeErrorLine(note.c_str());
    }

    void thermalisationEnded() override {
        offerOwedLine();
        eraseThermalisationNotice();
        showStatusScreen(calc_);
    }

    // The newest accepted move's line, if it is owed: before anything else
    // is written.
    void offerOwedLine() {
        if (!lineOwed_) return;
        lineOwed_ = false;
        settleAcceptedMoves(calc_, cache_);
        // The calculation's chi2 and sumQF may be a later rejected trial's.
        offerProgressLine(calc_, owedLine_.nTrials, owedLine_.acceptFraction, owedLine_.adv, cache_.bounds.chi2,
                          cache_.bounds.sumQF);
    }

private:
    void serveKeyboard(PassCache& cache) {
        if (!keyWaiting()) return;
        offerOwedLine();
        const int code = readKey();
        key_ = scanCodeNext_ ? code : commandKey(code);
        scanCodeNext_ = !scanCodeNext_ && code == 0;
        // A graph screen consumes the key that closes it; the key stays g or
        // i. After the S(Q) screen Fcalc is rebuilt, so the trials swept
        // ahead against the old one must go.
        if (key_ == KEY_G_SCREEN || key_ == KEY_F_SCREEN) {
            settleTrial(calc_, cache);
            if (key_ == KEY_G_SCREEN) {
                showGScreen(calc_);
            } else {
                showFScreen(calc_);
                // The walk goes on from the F(Q) of G formed afresh, free of
                // the incremental drift: a look at the S(Q) screen has always
                // done so, and the result files hold it.
                computeFcalc(calc_);
            }
            showProgress();
            dropTrialsAhead(calc_, cache);
        }
    }

    Calculation& calc_;
    PassCache& cache_;
    int64_t started_;
    bool lineOwed_ = false;
    LoopCounters owedLine_;
    int key_ = '1';
    bool scanCodeNext_ = false;
};

}  // namespace

LoopEnd runMonteCarlo(Calculation& calc, PassCache& cache, int64_t passesMade) {
    ConsoleWatcher watcher(calc, cache);
    watcher.showProgress();
    const int64_t passes = runWalk(calc, cache, watcher, passesMade);
    watcher.offerOwedLine();
    return {watcher.lastKey(), passes};
}

}  // namespace vexo
