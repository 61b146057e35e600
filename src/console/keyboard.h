#pragma once
// Keys from setup.inFd, one byte at a time, with a byte of lookahead.

// Forgets lookahead, queued codes and a seen end of input.
void resetKeyboard();
