#include "console/signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "console/console.h"
#include "console/keyboard_mode.h"
#include "console/terminal_screen.h"

namespace vexo {

volatile sig_atomic_t screenRedrawRequested = 0;

namespace {

static_assert(std::atomic<int64_t>::is_always_lock_free);

volatile sig_atomic_t stopDeferred = 0;
volatile sig_atomic_t recordedStop = 0;
// When the stop was recorded, in monotonic milliseconds; lock-free, so a
// handler may write it.
std::atomic<int64_t> recordedAt{0};

// A batch system and a forwarding parent often send two signals within
// moments, not always of one kind: that is one stop.
constexpr int64_t SAME_STOP_MILLISECONDS = 2000;

int64_t monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Killed by the signal, as the parent must see it: no exit status that
// would claim the files were written.
void endBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void restoreTerminalFromSignal() {
    resetTerminalScreenFromSignal();
    restoreKeyboardFromSignal();
}

// A write beyond the file size limit raises SIGXFSZ in the writer itself,
// and the write fails with EFBIG, which the writer reports: that is a reason
// to stop, never one to end at once in the middle of the files.
bool raisedByOwnWrite(int signal, const siginfo_t* info) {
    return signal == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

void onEndingSignal(int signal, siginfo_t* info, void*) {
    if (stopDeferred != 0) {
        if (recordedStop == 0) {
            recordedAt = monotonicMilliseconds();
            recordedStop = signal;
            return;
        }
        if (monotonicMilliseconds() - recordedAt < SAME_STOP_MILLISECONDS || raisedByOwnWrite(signal, info)) return;
        restoreTerminalFromSignal();
        endBySignal(signal);
    }
    // Before the loop nothing is lost: the program ends at once.
    restoreTerminalFromSignal();
    _exit(128 + signal);
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a resize never fails a read of an input file; a
    // wait for a key (ppoll) is interrupted all the same.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Each stop signal waits while the handler of another runs, so that no
// interleaving of two makes them two stops.
void installStop(int signal) {
    struct sigaction action {};
    action.sa_sigaction = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int stop : STOP_SIGNALS) sigaddset(&action.sa_mask, stop);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(signal, &action, nullptr);
}

void onSuspend(int) {
    const int savedErrno = errno;
    restoreTerminalFromSignal();
    install(SIGTSTP, SIG_DFL);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    raise(SIGTSTP);
    // Stopped until SIGCONT.
    install(SIGTSTP, onSuspend);
    makeKeyboardRawAgainFromSignal();
    screenRedrawRequested = 1;
    errno = savedErrno;
}

void onResume(int) {
    const int savedErrno = errno;
    makeKeyboardRawAgainFromSignal();
    screenRedrawRequested = 1;
    errno = savedErrno;
}

void onResize(int) { screenRedrawRequested = 1; }

}  // namespace

void installConsoleSignalHandlers() {
    for (int stop : STOP_SIGNALS) installStop(stop);
    install(SIGTSTP, onSuspend);
    install(SIGCONT, onResume);
    install(SIGWINCH, onResize);
    // A reader gone away fails the write (EPIPE) instead of ending the
    // program in the middle of a result file.
    install(SIGPIPE, SIG_IGN);
}

void setStopBySignalDeferred(bool deferred) { stopDeferred = deferred ? 1 : 0; }

int stopSignal() { return recordedStop; }

}  // namespace vexo
