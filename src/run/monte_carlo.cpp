#include "run/monte_carlo.h"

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

class ConsoleWatcher : public WalkWatcher {
public:
    explicit ConsoleWatcher(Calculation& calc) : calc_(calc) {}

    int lastKey() const { return key_; }

    bool stopBeforePass() override { return key_ == KEY_QUIT || stopSignal() != 0; }

    bool lastPassAfter(PassCache& cache) override {
        serveKeyboard(cache);
        return key_ == KEY_RETURN;
    }

    void trialMade() override { writeOwedOverflowLines(calc_); }

    void accepted(const LoopCounters& counters) override {
        writeProgressLine(calc_, counters.nTrials, counters.acceptFraction, counters.adv);
    }

    void stepAdapted() override { refreshStepSize(calc_); }

    void standstill(const std::string& note) override { writeErrorLine(note.c_str()); }

    void thermalisationEnded() override {
        eraseThermalisationNotice();
        showStatusScreen(calc_);
    }

private:
    void serveKeyboard(PassCache& cache) {
        if (!keyWaiting()) return;
        key_ = readKey();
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
            dropTrialsAhead(calc_, cache);
        }
    }

    Calculation& calc_;
    int key_ = '1';
};

}  // namespace

LoopEnd runMonteCarlo(Calculation& calc, PassCache& cache, int64_t passesMade) {
    ConsoleWatcher watcher(calc);
    const int64_t passes = runWalk(calc, cache, watcher, passesMade);
    return {watcher.lastKey(), passes};
}

}  // namespace vexo
