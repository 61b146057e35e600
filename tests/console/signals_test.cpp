#include "console/signals.h"

#include <csignal>

#include "console_fixture.h"

namespace vexo {

namespace {

TEST(SignalsDeathTest, FirstDeferredSignalAsksToStopAndASecondEndsAtOnce) {
    EXPECT_EXIT(
        {
            installConsoleSignalHandlers();
            setStopBySignalDeferred(true);
            raise(SIGINT);
            if (stopSignal() != SIGINT) _exit(1);
            raise(SIGTERM);
            _exit(2);
        },
        testing::ExitedWithCode(128 + SIGTERM), "");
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
