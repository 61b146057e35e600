// Opening and closing the console, and the screen operations, each sent to
// the backend in use.

#include "console/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/console_setup.h"
#include "console/frame_buffer.h"
#include "console/keyboard.h"
#include "console/keyboard_mode.h"
#include "console/log_output.h"
#include "console/messages.h"
#include "console/signals.h"
#include "console/terminal_screen.h"
#include "console/text_memory.h"

namespace vexo {

ConsoleSetup setup;

namespace {

bool sameTerminal(int screenFd, int errorFd) {
    struct stat screen {};
    struct stat error {};
    return isatty(errorFd) && fstat(screenFd, &screen) == 0 && fstat(errorFd, &error) == 0 &&
           screen.st_rdev == error.st_rdev;
}

void resetScreen(bool graphics) {
    setup.graphicsMode = graphics;
    clearTextMemory(graphics ? GRAPHICS_MODE_ROWS : TEXT_MODE_ROWS);
    textScreen.cursorVisible = !graphics;
    clearFrameBuffer();
}

void screenChanged() {
    if (onTerminal()) noteScreenChanged();
}

RewrittenLineWriter offeredLine = nullptr;

}  // namespace

void writeOfferedLine() {
    if (offeredLine == nullptr) return;
    const RewrittenLineWriter write = offeredLine;
    offeredLine = nullptr;
    write();
}

bool offeredLineIsDue() { return onTerminal() ? presentIsDue() : heldLineIsDue(); }

void writeOfferedLineWhenDue() {
    // The test of the pointer first: the walk polls the keyboard every pass,
    // and the clock is read only while a line waits.
    if (offeredLine != nullptr && offeredLineIsDue()) writeOfferedLine();
}

void withdrawRewrittenLine() { offeredLine = nullptr; }

void offerRewrittenLine(RewrittenLineWriter write) {
    offeredLine = write;
    writeOfferedLineWhenDue();
}

void openConsoleOn(int outFd, int inFd, int errFd, bool terminal) {
    if (setup.opened) closeConsole();
    setup = ConsoleSetup{};
    setup.backend = terminal ? Backend::Terminal : Backend::Log;
    setup.outFd = outFd;
    setup.inFd = inFd;
    setup.errFd = errFd;
    setup.errorsOnScreen = terminal && sameTerminal(outFd, errFd);
    // A keyboard speaks in escape sequences; a pipe's bytes are keys as they are.
    setup.decodeEscapes = terminal || isatty(inFd);
    setup.keysFromPerson = isatty(inFd);
    setup.opened = true;
    resetKeyboard();
    makeKeyboardRaw(inFd);
    resetScreen(false);
    if (terminal) startTerminalScreen();
}

void openConsole() {
    // Handlers first: a signal must not find the keyboard raw and unguarded.
    installConsoleSignalHandlers();
    openConsoleOn(STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO, isatty(STDOUT_FILENO));
    // A return from main ends the program as endProgram does.
    std::atexit(closeConsole);
}

void closeConsole() {
    writeOfferedLine();
    if (onTerminal())
        closeTerminalScreen();
    else
        finishLog();
    releaseKeyboard();
    finishErrorLines();
    writeHeldDetail();
    setup = ConsoleSetup{};
    resetKeyboard();
}

void endProgram(int status) {
    closeConsole();
    std::exit(status);
}

void setScreenMode(int mode) {
    writeOfferedLine();
    if (onTerminal()) presentScreenNow();
    resetScreen(mode == GRAPHICS_MODE);
    if (onTerminal()) {
        requestFullRedraw();
        noteScreenChanged();
    } else {
        startNewLogLine();
    }
}

void eraseScreen() {
    writeOfferedLine();
    clearTextMemory(textScreen.rows);
    if (setup.graphicsMode) clearFrameBuffer();
    if (onTerminal())
        noteScreenChanged();
    else
        startNewLogLine();
}

void moveTextCursor(int row, int column) {
    writeOfferedLine();
    const int oldRow = textScreen.row;
    setTextPosition(row, column);
    if (onTerminal())
        noteScreenChanged();
    else if (textScreen.row != oldRow)
        startNewLogLine();
}

namespace {

// A log cannot go back to an earlier row: a text written over a row that
// already holds text, elsewhere than where the log stands, is an update in
// place (the step size after a report) and is logged as the updated row.
bool rewritesRowInPlace(const char* text) {
    const size_t length = std::strlen(text);
    return !continuesLog(textScreen.row, textScreen.column) && !rowText(textScreen.row).empty() &&
           std::strchr(text, '\n') == nullptr && (length == 0 || text[length - 1] != '\r');
}

}  // namespace

void writeTextAtCursor(const char* text) {
    writeOfferedLine();
    if (onTerminal()) {
        writeTextToMemory(text);
        noteScreenChanged();
        return;
    }
    const int row = textScreen.row;
    const bool inPlace = rewritesRowInPlace(text);
    writeTextToMemory(text);
    if (inPlace)
        holdRowUpdate(row, rowText(row));
    else
        writeTextToLog(text, textScreen.row, textScreen.column);
}

void writeEndOfLine() { writeTextAtCursor("\n"); }

void showTextCursor(int visible) {
    writeOfferedLine();
    textScreen.cursorVisible = visible != 0;
    screenChanged();
}

bool promptCanBeAnswered() { return onTerminal() || !setup.keysFromPerson; }

void drawLineTo(int16_t x, int16_t y) {
    writeOfferedLine();
    drawClippedLine(frameBuffer.penX, frameBuffer.penY, x, y);
    movePen(x, y);
    screenChanged();
}

}  // namespace vexo
