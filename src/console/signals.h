#pragma once
// Signals that the console acts on.

#include <csignal>

namespace vexo {

// From the loop on, SIGINT, SIGTERM and SIGHUP only ask it to stop after the
// pass in progress; the same signal again within two seconds is the same
// stop, and any later one ends the program at once, killed by that signal.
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
