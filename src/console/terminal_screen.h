#pragma once
// The terminal backend: shows the screen on the terminal with ANSI
// sequences, sending only the rows that changed since the last image.

namespace vexo {

// Starts on setup.outFd: the first image clears the window.
void startTerminalScreen();
// After any change of the screen: presents when the last image is older than
// a frame, never waiting for the terminal.
void noteScreenChanged();
// The same when nothing changed but a frame may be due: the screen is never
// left showing an old state while the program polls the keyboard.
void presentScreenWhenDue();
// Whether presentScreenWhenDue would present now (a frame's time has passed).
bool presentIsDue();
// Presents the newest state now and waits until the terminal has taken it:
// before a wait for a key, a screen switch, and at exit.
void presentScreenNow();
// The next image is drawn on a cleared window (new layout, resize, resume).
void requestFullRedraw();
// Presents, puts the cursor below the last row in use, shows it and resets
// the attributes.
void closeTerminalScreen();

// For signal handlers: the same restoration with no more than
// async-signal-safe calls.
void resetTerminalScreenFromSignal();

}  // namespace vexo
