#pragma once
// Screen and keyboard services. Two backends, picked once by openConsole():
// the terminal backend when standard output is a terminal (an 80 x 25 text
// memory, or 80 x 30 over a 640 x 480 frame buffer in graphics mode, presented
// with ANSI sequences at most about 60 times a second), and the log backend
// otherwise (plain text as it is written, no escape sequences). Keys come from
// standard input in both. Nothing here knows about the calculation.

#include <cstdint>
#include <string>

// Screen modes, by the numbers the program passes to setScreenMode.
constexpr int TEXT_MODE = 3;       // 80 x 25 colour text
constexpr int GRAPHICS_MODE = 18;  // 640 x 480, 16 colours, 80 x 30 text cells

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// The code readKey returns at the end of standard input: Enter.
constexpr int KEY_AT_END_OF_INPUT = 13;

// Picks the backend, puts a terminal keyboard in raw mode and installs the
// signal handlers. Called once, first thing.
void openConsole();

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
// End-of-line of the console stream: LF, then flush.
void writeEndOfLine();
void showTextCursor(int visible);

void setDrawColour(int colour);
void movePen(int16_t x, int16_t y);
void drawLineTo(int16_t x, int16_t y);

int keyWaiting();
int readKey();

// The error console: one line, e.g. the exponential's overflow line. Goes to
// standard error, or onto the screen's bottom row when standard error is the
// very terminal the screen is drawn on.
void writeErrorLine(const char* text);

// One line of detail for the user on standard error, prefixed "vexo: ". Held
// back until the terminal is restored when standard error is that terminal.
void reportDetail(const std::string& text);

// While the loop runs, SIGINT, SIGTERM and SIGHUP only ask it to stop after
// the pass in progress; at any other time, or on a second signal, they end
// the program at once with status 128 + signal number.
void setStopBySignalDeferred(bool deferred);
// The signal number that asked the loop to stop, or 0.
int stopSignal();

// Read access to what has been drawn, for rendering and tests.
// Colour index of a pixel of the frame buffer; 0 outside the screen.
int pixelColour(int x, int y);
// Character at a text cell (rows and columns from 1) of the current mode.
char textCell(int row, int column);
int textRow();
int textColumn();
