#include "scan_stop.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace scan {

namespace {

volatile sig_atomic_t firstStop = 0;
volatile sig_atomic_t forwarding = 0;
pid_t scanProcess = 0;
timer_t resend{};
bool haveTimer = false;

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A handled signal is gone once the handler has it, so the runner's next call
// would never see it. The timer sends a stop signal again and again until one
// reaches the runner: there the stop signals are blocked and taken by the
// runner, so the handler does not run again and the timer stops.
void armResend() {
    if (!haveTimer || !forwarding) return;
    itimerspec soon{};
    soon.it_value.tv_nsec = 50 * 1000 * 1000;
    timer_settime(resend, 0, &soon, nullptr);  // async-signal-safe
}

void onStop(int signal) {
    const int savedErrno = errno;
    if (getpid() != scanProcess) {
        // A run between fork and exec: it ends as it would without the
        // handler, once the handler returns and the signal is unblocked.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        errno = savedErrno;
        return;
    }
    if (firstStop == 0) firstStop = signal;
    armResend();
    errno = savedErrno;
}

}  // namespace

void recordStops() {
    scanProcess = getpid();
    int taken = 0;  // the signal the timer sends: one that comes to the handler outside the runner
    for (int signal : stopSignals) {
        struct sigaction old {};
        sigaction(signal, nullptr, &old);
        // nohup, or a background job of a shell without job control, asked for these to be ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onStop;
        sigemptyset(&action.sa_mask);
        for (int stop : stopSignals) sigaddset(&action.sa_mask, stop);
        // Restarted, so that reading the runs' files is not cut short by a stop.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
        if (taken == 0 || signal == SIGTERM) taken = signal;
    }
    if (taken == 0) return;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = taken;
    haveTimer = timer_create(CLOCK_MONOTONIC, &event, &resend) == 0;
    forwarding = 1;
}

int recordedStop() { return firstStop; }

void endStopForwarding() {
    forwarding = 0;
    if (!haveTimer) return;
    itimerspec never{};
    timer_settime(resend, 0, &never, nullptr);
}

}  // namespace scan
