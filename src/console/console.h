#pragma once
// Screen services. Two backends, picked once by openConsole():
// the terminal backend when standard output is a terminal (an 80 x 25 text
// memory, or 80 x 30 over a 640 x 480 frame buffer in graphics mode, presented
// with ANSI sequences at most about 60 times a second), and the log backend
// otherwise (plain text as it is written, no escape sequences). Keys come from
// standard input in both. Nothing here knows about the calculation.

#include <cstdint>
#include <string>

namespace vexo {

// Screen modes, by the numbers the program passes to setScreenMode.
constexpr int TEXT_MODE = 3;       // 80 x 25 colour text
constexpr int GRAPHICS_MODE = 18;  // 640 x 480, 16 colours, 80 x 30 text cells

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// Picks the backend, puts a terminal keyboard in raw mode and installs the
// signal handlers. Called once, first thing.
void openConsole();

// For tests: the console opened as openConsole does, but on the given
// descriptors and with the backend chosen by `terminal`, without signal
// handlers.
void openConsoleOn(int outFd, int inFd, int errFd, bool terminal);

// What endProgram does before it exits: presents, restores the terminal and
// writes the held-back detail. Then the console is as if never opened.
void closeConsole();

// Presents the screen, restores the terminal, writes what standard error had
// to hold back while the screen owned the terminal, and ends the process.
[[noreturn]] void endProgram(int status);

void setScreenMode(int mode);
void eraseScreen();
void moveTextCursor(int row, int column);
// Writes at the text position: LF to column 1 of the next row (scrolling at
// the bottom), CR to column 1 of the same row, other characters advance and
// wrap past column 80. The console stream is this same operation.
void writeTextAtCursor(const char* text);
// A line rewritten so often that only its newest form is ever seen (the
// progress line): `write` writes it with writeTextAtCursor, and the console
// calls it only when the line would be shown, at the terminal's next frame
// or when the log's held line is due, and always before any other output.
// Offering another replaces one not yet written.
using RewrittenLineWriter = void (*)();
void offerRewrittenLine(RewrittenLineWriter write);
// Writes the offered line now, if one waits (before a wait for a key, an
// error line or the end).
void writeOfferedLine();
// Writes it if it would be shown now (the terminal's frame, the log's second).
void writeOfferedLineWhenDue();
// Whether an offered line would be shown now.
bool offeredLineIsDue();
// Takes back a line not yet written, whose values no longer hold: the one
// that replaces it is offered later.
void withdrawRewrittenLine();
// End-of-line of the console stream: LF, then flush.
void writeEndOfLine();
void showTextCursor(int visible);

void drawLineTo(int16_t x, int16_t y);

// Whether a wait for a key can be answered: not when the keys come from a
// person (standard input is a terminal) who cannot see the screen
// (standard output is not one).
bool promptCanBeAnswered();

}  // namespace vexo
