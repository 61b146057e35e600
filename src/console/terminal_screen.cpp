/*
 * Keeps the terminal in step with the text and graphics memory by sending only the cells that
 * differ from the last image. present() renders into `next`, compares it with `shown`, queues the
 * escape sequences in `pending` and swaps the two images; sendPending() then writes the queue,
 * waiting for the terminal or not. Routine changes are limited to one image per frame time and
 * never wait, while presentScreenNow() drains the queue before and after drawing. A few
 * sig_atomic_t values duplicate what the signal path needs, so that it can restore the terminal
 * without touching strings or vectors.
 */
#include "console/terminal_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console_setup.h"
#include "console/signals.h"
#include "console/terminal_image.h"
#include "console/text_memory.h"

namespace vexo {

namespace {

// Integer division gives 16666 microseconds.
constexpr int64_t FRAME_MICROSECONDS = 1000000 / 60;
// No renderer yields this glyph, so every cell compared with it counts as changed, blanks
// included.
constexpr TerminalCell UNKNOWN_CELL = {0xffffffff, 0xff};

struct TerminalScreen {
    int windowRows = TEXT_MODE_ROWS;
    int windowColumns = TEXT_COLUMNS;
    int imageRows = 0;
    int imageColumns = 0;
    // What the terminal displays once `pending` has gone out completely; it has imageRows *
    // imageColumns cells.
    std::vector<TerminalCell> shown;
    std::vector<TerminalCell> next;
    bool fullRedraw = true;
    bool dirty = true;
    bool presentedOnce = false;
    int64_t lastPresent = 0;
    // The cursor state as it will be after the queued bytes, not a wish of the program.
    bool cursorShown = true;
    int cursorRow = 0;
    int cursorColumn = 0;
    // Bytes of presented images that the terminal has not taken yet.
    std::string pending;
    // Bytes of `pending` already written. They stay in the string until all of it is out, so a
    // partial write only moves this offset.
    size_t pendingSent = 0;
};

TerminalScreen terminal;

// Read by the signal handlers.
volatile sig_atomic_t terminalActive = 0;
// Copy of lastRowInUse() for the signal path; 0 means that the image is blank.
volatile sig_atomic_t lastUsedRow = 0;
volatile sig_atomic_t outputMadeNonBlocking = 0;
volatile sig_atomic_t outputFlags = 0;

// Falls back to 80 x 25 when the descriptor has no window size or reports a zero, so rows and
// columns stay positive.
void readWindowSize() {
    winsize size{};
    if (ioctl(setup.outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        terminal.windowRows = size.ws_row;
        terminal.windowColumns = size.ws_col;
    } else {
        terminal.windowRows = TEXT_MODE_ROWS;
        terminal.windowColumns = TEXT_COLUMNS;
    }
}

ssize_t writeWithoutBlocking(const char* bytes, size_t count) {
    const int flags = fcntl(setup.outFd, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK) != 0) return write(setup.outFd, bytes, count);
    // The flag lives in the open file description, which the shell and the
    // other standard streams share: it is set only for this one write.
    outputFlags = flags;
    // Raised only after outputFlags is stored: a handler that sees 1 finds valid flags to put
    // back.
    outputMadeNonBlocking = 1;
    fcntl(setup.outFd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t written = write(setup.outFd, bytes, count);
    // The fcntl below may change errno, and sendPending decides by the errno of the write.
    const int writeError = errno;
    fcntl(setup.outFd, F_SETFL, flags);
    outputMadeNonBlocking = 0;
    errno = writeError;
    return written;
}

// Returns whether everything pending has gone out. A terminal that is gone
// (hung up, closed) takes everything.
bool sendPending(bool wait) {
    while (terminal.pendingSent < terminal.pending.size()) {
        const char* bytes = terminal.pending.data() + terminal.pendingSent;
        const size_t count = terminal.pending.size() - terminal.pendingSent;
        const ssize_t written = wait ? write(setup.outFd, bytes, count) : writeWithoutBlocking(bytes, count);
        if (written > 0) {
            terminal.pendingSent += size_t(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The unsent rest stays queued, and a later call goes on at pendingSent.
            if (!wait) return false;
            // Even a waiting write can meet EAGAIN when the descriptor is already non-blocking;
            // poll then sleeps instead of spinning.
            pollfd ready = {setup.outFd, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else {
            // Any other failure drops the rest and reports success, so that the program runs on
            // without its terminal.
            break;
        }
    }
    terminal.pending.clear();
    terminal.pendingSent = 0;
    return true;
}

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

// Row and column count from 1, as in the text memory: row 3, column 5 gives ESC [3;5H.
void appendCursorMove(std::string& out, int row, int column) {
    out += "\x1b[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, column);
    out += 'H';
}

void appendColour(std::string& out, uint8_t colour) {
    out += "\x1b[0;";
    appendNumber(out, ansiForeground(colour));
    out += ";40m";
}

// Three bytes are enough, as the renderers yield only ASCII and braille: U+2801 becomes e2 a0 81.
void appendUtf8(std::string& out, char32_t glyph) {
    if (glyph < 0x80) {
        out += char(glyph);
    } else if (glyph < 0x800) {
        out += char(0xc0 | (glyph >> 6));
        out += char(0x80 | (glyph & 0x3f));
    } else {
        out += char(0xe0 | (glyph >> 12));
        out += char(0x80 | ((glyph >> 6) & 0x3f));
        out += char(0x80 | (glyph & 0x3f));
    }
}

// Each changed row goes out as one run from its first to its last changed
// cell, so a text the program wrote stands whole in the byte stream.
void appendChangedRows(std::string& out) {
    const int columns = terminal.imageColumns;
    for (int r = 0; r < terminal.imageRows; ++r) {
        const TerminalCell* wanted = &terminal.next[size_t(r) * columns];
        const TerminalCell* shown = &terminal.shown[size_t(r) * columns];
        int first = 0;
        while (first < columns && wanted[first] == shown[first]) ++first;
        if (first == columns) continue;
        // Needs no lower bound: the cell at `first` differs and stops the scan.
        int last = columns - 1;
        while (wanted[last] == shown[last]) --last;
        appendCursorMove(out, r + 1, first + 1);
        // No cell colour equals -1, so each run begins by setting its colour and relies on nothing
        // sent before.
        int colour = -1;
        for (int c = first; c <= last; ++c) {
            if (wanted[c].colour != colour) {
                colour = wanted[c].colour;
                appendColour(out, wanted[c].colour);
            }
            appendUtf8(out, wanted[c].glyph);
        }
    }
}

int lastRowInUse() {
    for (int r = terminal.imageRows; r > 0; --r)
        for (int c = 0; c < terminal.imageColumns; ++c)
            if (terminal.shown[size_t(r - 1) * terminal.imageColumns + c].glyph != U' ') return r;
    return 0;
}

void takeSignalRequests() {
    if (screenRedrawRequested == 0) return;
    // Cleared before the size is read: a resize that arrives during the reading sets it again and
    // is handled by the next call.
    screenRedrawRequested = 0;
    readWindowSize();
    terminal.fullRedraw = true;
}

void present() {
    // The old size is kept because `shown` can be compared cell by cell only with an image of the
    // same shape.
    const int shownRows = terminal.imageRows;
    const int shownColumns = terminal.imageColumns;
    if (setup.graphicsMode) {
        terminal.imageRows = terminal.windowRows;
        terminal.imageColumns = terminal.windowColumns;
        renderGraphicsImage(terminal.next, terminal.imageRows, terminal.imageColumns);
    } else {
        terminal.imageRows = std::min(textScreen.rows, terminal.windowRows);
        terminal.imageColumns = std::min(TEXT_COLUMNS, terminal.windowColumns);
        renderTextImage(terminal.next, terminal.imageRows, terminal.imageColumns);
    }
    std::string out;
    if (terminal.fullRedraw || terminal.imageRows != shownRows || terminal.imageColumns != shownColumns) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        // Also gives `shown` the size of `next`, which appendChangedRows needs for its indexing.
        terminal.shown.assign(terminal.next.size(), UNKNOWN_CELL);
        terminal.fullRedraw = false;
        // After a resume the cursor is in whatever state the shell left.
        terminal.cursorShown = true;
    }
    appendChangedRows(out);
    const bool cursorWanted = !setup.graphicsMode && textScreen.cursorVisible;
    const int cursorRow = std::min(textScreen.row, terminal.imageRows);
    const int cursorColumn = std::min(textScreen.column, terminal.imageColumns);
    const bool cursorMoved =
        cursorWanted != terminal.cursorShown ||
        (cursorWanted && (cursorRow != terminal.cursorRow || cursorColumn != terminal.cursorColumn));
    // An unchanged image with an unmoved cursor queues nothing at all.
    if (!out.empty() || cursorMoved) {
        // The cursor is hidden while the rows are drawn, or it would jump about.
        if (terminal.cursorShown) terminal.pending += "\x1b[?25l";
        terminal.pending += out;
        terminal.pending += "\x1b[0m";
        // Comes after the rows, since drawing them moves the terminal's cursor.
        if (cursorWanted) {
            appendCursorMove(terminal.pending, cursorRow, cursorColumn);
            terminal.pending += "\x1b[?25h";
        }
        terminal.cursorShown = cursorWanted;
        terminal.cursorRow = cursorRow;
        terminal.cursorColumn = cursorColumn;
    }
    // The older image becomes the buffer that the next rendering overwrites. lastRowInUse reads
    // `shown`, so it has to follow the swap.
    terminal.shown.swap(terminal.next);
    lastUsedRow = lastRowInUse();
    terminal.dirty = false;
}

}  // namespace

void startTerminalScreen() {
    // The fresh state has presentedOnce false and fullRedraw true, so the first image is due at
    // once and clears the window.
    terminal = TerminalScreen{};
    readWindowSize();
    terminalActive = 1;
}

void presentScreenWhenDue() {
    takeSignalRequests();
    // While the terminal lags behind, no new image is made. `dirty` stays set, so the states in
    // between are skipped and the newest one is drawn later.
    if (terminal.pendingSent < terminal.pending.size() && !sendPending(false)) return;
    if (!terminal.dirty && !terminal.fullRedraw) return;
    const int64_t now = pacingMicroseconds();
    if (terminal.presentedOnce && now - terminal.lastPresent < FRAME_MICROSECONDS) return;
    terminal.presentedOnce = true;
    terminal.lastPresent = now;
    present();
    sendPending(false);
}

// Looks only at the time, not at whether anything changed or is still queued.
bool presentIsDue() {
    return !terminal.presentedOnce || pacingMicroseconds() - terminal.lastPresent >= FRAME_MICROSECONDS;
}

void noteScreenChanged() {
    terminal.dirty = true;
    presentScreenWhenDue();
}

void presentScreenNow() {
    takeSignalRequests();
    // The queue has to be empty before present() appends to it, so the old image goes out whole
    // first.
    sendPending(true);
    terminal.presentedOnce = true;
    terminal.lastPresent = monotonicMicroseconds();
    present();
    sendPending(true);
}

void requestFullRedraw() {
    terminal.fullRedraw = true;
    terminal.dirty = true;
}

void closeTerminalScreen() {
    presentScreenNow();
    terminal.pending += "\x1b[0m";
    // On the window's bottom row the line feed scrolls, which leaves the shell an empty line.
    if (lastUsedRow > 0) {
        appendCursorMove(terminal.pending, lastUsedRow, 1);
        terminal.pending += "\r\n";
    } else {
        terminal.pending += "\x1b[H";
    }
    // Erases what lies below in the default colours, where the shell goes on.
    terminal.pending += "\x1b[J\x1b[?25h";
    sendPending(true);
    // Cleared last: a signal during the closing writes still restores the terminal.
    terminalActive = 0;
}

void resetTerminalScreenFromSignal() {
    if (terminalActive == 0) return;
    // The signal may have interrupted writeWithoutBlocking before it put the shared flags back.
    if (outputMadeNonBlocking != 0) fcntl(setup.outFd, F_SETFL, int(outputFlags));
    // CAN ends an escape sequence that an interrupted image left half sent.
    char out[64] = "\x18\x1b[0m\x1b[";
    // The length of the text above: CAN, the four bytes of ESC [0m, then ESC and [.
    size_t length = 7;
    int row = lastUsedRow > 0 ? lastUsedRow : 1;
    char digits[12];
    int count = 0;
    // Formats by hand, as std::to_string may allocate. Digits come out last first, so 25 is stored
    // as 5, 2 and copied backwards.
    do {
        digits[count++] = char('0' + row % 10);
        row /= 10;
    } while (row > 0);
    while (count > 0) out[length++] = digits[--count];
    const char* tail = lastUsedRow > 0 ? ";1H\r\n\x1b[J\x1b[?25h" : ";1H\x1b[J\x1b[?25h";
    for (; *tail != '\0'; ++tail) out[length++] = *tail;
    ssize_t ignored = write(setup.outFd, out, length);
    (void)ignored;
}

}  // namespace vexo
