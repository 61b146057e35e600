#include "console/signals.h"

#include <unistd.h>

#include <csignal>

#include "console_fixture.h"

namespace vexo {

namespace {

// Batch systems and forwarding parents send two signals within moments, not
// always of one kind: every pair of stop signals is one stop, the first's.
TEST(SignalsDeathTest, AnyTwoStopSignalsWithinTwoSecondsAreOneStop) {
    for (int first : STOP_SIGNALS)
        for (int second : STOP_SIGNALS)
            EXPECT_EXIT(
                {
                    installConsoleSignalHandlers();
                    setStopBySignalDeferred(true);
                    raise(first);
                    raise(second);
                    _exit(stopSignal() == first ? 0 : 1);
                },
                testing::ExitedWithCode(0), "")
                << first << " then " << second;
}

// A later signal ends the program at once, killed by it, so that its parent
// sees no exit status claiming the files were written; but not the SIGXFSZ
// of the program's own write beyond the file size limit, which that write
// reports.
TEST(SignalsDeathTest, ALaterStopSignalKillsButTheOwnFileSizeSignalDoesNot) {
    EXPECT_EXIT(
        {
            installConsoleSignalHandlers();
            setStopBySignalDeferred(true);
            raise(SIGXCPU);
            usleep(2100000);
            // As the kernel sends it for a write: SI_USER from this process.
            kill(getpid(), SIGXFSZ);
            if (stopSignal() != SIGXCPU) _exit(1);
            raise(SIGQUIT);
            _exit(2);
        },
        testing::KilledBySignal(SIGQUIT), "");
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
