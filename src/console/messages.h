#pragma once
// Standard error's side of the console.

#include <string>

namespace vexo {

// The error console: one line, e.g. the exponential's overflow line. Goes to
// standard error, or onto the screen's bottom row when standard error is the
// very terminal the screen is drawn on.
void writeErrorLine(const char* text);

// One line of detail for the user on standard error, prefixed "vexo: ". Held
// back until the terminal is restored when standard error is that terminal.
void reportDetail(const std::string& text);

// Writes what reportDetail held back while the screen owned the terminal.
void writeHeldDetail();

// Whether reportDetail holds its lines back: the screen owns the terminal
// that standard error goes to.
bool detailHeldBack();

// Writes how often the last error line came again unwritten, and forgets it.
void finishErrorLines();

}  // namespace vexo
