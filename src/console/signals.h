#pragma once
// Signals that the console acts on.

#include <csignal>

// Set by a resize or a resume: the terminal shows something else than the
// last image, or has another size.
extern volatile sig_atomic_t screenRedrawRequested;
