#pragma once
// The log backend: the program's texts as written, without escape sequences.
// A text that ends in CR (the progress line, rewritten after every accepted
// step) is held and written as a line at most about once a second; the
// newest held one always goes out before any other output. A text written
// over a row that already holds text (the step size refreshed in place) is
// held the same way and goes out as the whole updated row; several rows
// rewritten so go out together, in the order of the rows.

#include <string>

namespace vexo {

// Writes a text that the text memory has taken at (row, column).
void writeTextToLog(const char* text, int row, int column);
// A move of the text position to another row.
void startNewLogLine();
// Whether a text written at (row, column) goes on where the log stands.
bool continuesLog(int row, int column);
// Holds the new text of a row rewritten in place, beside those of other rows.
void holdRowUpdate(int row, const std::string& text);
// Whether a second has passed since the last held lines went out.
bool heldLineIsDue();
// Writes the held lines if a second has passed since the last ones.
void writeHeldLineWhenDue();
// Writes the held line now: before a wait for a key or other output.
void writeHeldLine();
// At exit: the held line, and an end to the last line.
void finishLog();

}  // namespace vexo
