#pragma once
// Standard error's side of the console.

// Writes what reportDetail held back while the screen owned the terminal.
void writeHeldDetail();

// Writes how often the last error line came again unwritten, and forgets it.
void finishErrorLines();
