#include "console/signals.h"

#include <unistd.h>

#include <cerrno>

#include "console/console.h"
#include "console/keyboard_mode.h"
#include "console/terminal_screen.h"

namespace vexo {

volatile sig_atomic_t screenRedrawRequested = 0;

namespace {

volatile sig_atomic_t stopDeferred = 0;
volatile sig_atomic_t recordedStop = 0;

void restoreTerminalFromSignal() {
    resetTerminalScreenFromSignal();
    restoreKeyboardFromSignal();
}

void onEndingSignal(int signal) {
    if (stopDeferred != 0 && recordedStop == 0 && signal != SIGQUIT) {
        recordedStop = signal;
        return;
    }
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
    install(SIGINT, onEndingSignal);
    install(SIGTERM, onEndingSignal);
    install(SIGHUP, onEndingSignal);
    // Ctrl-\ is no request to stop, but must not leave a raw terminal either.
    install(SIGQUIT, onEndingSignal);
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
