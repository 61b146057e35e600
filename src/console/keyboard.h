#pragma once
// Keys from setup.inFd, one byte at a time, with a byte of lookahead.

namespace vexo {

// The code readKey returns at the end of standard input: Enter.
constexpr int KEY_AT_END_OF_INPUT = 13;

// Whether a key is waiting; never waits itself.
int keyWaiting();
// The next key: its character code, or 0 and then the PC scan code of a key
// without one.
int readKey();

// Forgets lookahead, queued codes and a seen end of input.
void resetKeyboard();

}  // namespace vexo
