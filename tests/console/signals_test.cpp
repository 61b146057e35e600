#include "console/signals.h"

#include <unistd.h>

#include <csignal>

#include "console_fixture.h"

namespace vexo {

namespace {

// A second signal of another kind ends the program at once, killed by it,
// so that its parent sees no exit status claiming the files were written.
TEST(SignalsDeathTest, FirstDeferredSignalAsksToStopAndASecondOfAnotherKindKills) {
    EXPECT_EXIT(
        {
            installConsoleSignalHandlers();
            setStopBySignalDeferred(true);
            raise(SIGINT);
            if (stopSignal() != SIGINT) _exit(1);
            raise(SIGTERM);
            _exit(2);
        },
        testing::KilledBySignal(SIGTERM), "");
}

// A batch system and a forwarding parent send the same signal twice within
// moments: one stop. The same signal later kills.
TEST(SignalsDeathTest, TheSameSignalTwiceWithinTwoSecondsIsOneStop) {
    EXPECT_EXIT(
        {
            installConsoleSignalHandlers();
            setStopBySignalDeferred(true);
            raise(SIGTERM);
            raise(SIGTERM);
            if (stopSignal() != SIGTERM) _exit(1);
            usleep(2100000);
            raise(SIGTERM);
            _exit(2);
        },
        testing::KilledBySignal(SIGTERM), "");
}

TEST(SignalsDeathTest, SignalOutsideTheLoopEndsAtOnce) {
    EXPECT_EXIT(
        {
            installConsoleSignalHandlers();
            setStopBySignalDeferred(true);
            setStopBySignalDeferred(false);
            raise(SIGHUP);
            _exit(2);
        },
        testing::ExitedWithCode(128 + SIGHUP), "");
}

TEST(SignalsDeathTest, WriteToAClosedPipeFailsInsteadOfEndingTheProgram) {
    EXPECT_EXIT(
        {
            installConsoleSignalHandlers();
            int ends[2];
            if (pipe(ends) != 0) _exit(1);
            close(ends[0]);
            const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
            _exit(failed ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace vexo
