#pragma once
// Entry points for tests: the console opened on chosen descriptors, closed
// again without ending the process, and a clock under the test's control.

#include <cstdint>

// Opens the console as openConsole does, but on the given descriptors and
// with the backend chosen by `terminal`; installs no signal handlers.
void openConsoleOn(int outFd, int inFd, int errFd, bool terminal);

// What endProgram does before it exits: presents, restores the terminal and
// writes the held-back detail. Then the console is as if never opened.
void closeConsole();

// The signal handlers that openConsole installs.
void installConsoleSignalHandlers();

// Microseconds of a monotonic clock; nullptr restores the real one.
using ConsoleClock = int64_t (*)();
void setConsoleClock(ConsoleClock clock);
