#pragma once
// Signals that the console acts on.

#include <csignal>

namespace vexo {

// The signals that stop a run. Batch systems warn with SIGXCPU at a CPU
// limit (and `ulimit -t` sends it), SIGXFSZ comes with `ulimit -f`.
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGXFSZ};

// From the loop on, a stop signal only asks it to stop after the pass in
// progress; any stop signal within two seconds of the first is the same
// stop, and a later one ends the program at once, killed by that signal.
// Before the loop they end it at once with status 128 + signal number.
void setStopBySignalDeferred(bool deferred);
// The signal number that asked the loop to stop, or 0.
int stopSignal();

// The handlers that openConsole installs.
void installConsoleSignalHandlers();

// Set by a resize or a resume: the terminal shows something else than the
// last image, or has another size.
extern volatile sig_atomic_t screenRedrawRequested;

}  // namespace vexo
