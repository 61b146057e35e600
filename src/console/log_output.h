#pragma once
// The log backend: the program's texts as written, without escape sequences.
// A text that ends in CR (the progress line, rewritten after every accepted
// step) is held and written as a line at most about once a second; the
// newest held one always goes out before any other output.

void writeTextToLog(const char* text);
// A move of the text position to another row.
void startNewLogLine();
// Writes the held line if a second has passed since the last one.
void writeHeldLineWhenDue();
// Writes the held line now: before a wait for a key or other output.
void writeHeldLine();
// At exit: the held line, and an end to the last line.
void finishLog();
