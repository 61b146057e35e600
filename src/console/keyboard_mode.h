#pragma once
// The terminal's keyboard settings: raw while the program runs, as they were
// on every way out.

namespace vexo {

// Raw: no echo, no line editing, CR as it comes; Ctrl-C and Ctrl-Z still
// signal. Nothing happens when `fd` is not a terminal.
void makeKeyboardRaw(int fd);
// Back to the settings found, for good.
void releaseKeyboard();

// Async-signal-safe: back to the settings found, or raw again after a stop.
void restoreKeyboardFromSignal();
void makeKeyboardRawAgainFromSignal();

}  // namespace vexo
