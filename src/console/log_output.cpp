#include "console/log_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "console/clock.h"
#include "console/console_setup.h"

namespace vexo {

namespace {

constexpr int64_t HELD_LINE_MICROSECONDS = 1000000;

struct LogState {
    // Something stands on the current line of the log.
    bool lineOpen = false;
    // Where the text memory's position stood after the last text logged.
    int row = 1;
    int column = 1;
    bool holding = false;
    std::string heldText;
    // Rows rewritten in place since the last held lines went out, by row.
    std::map<int, std::string> heldRows;
    bool heldWrittenOnce = false;
    int64_t heldWrittenAt = 0;
};

LogState logState;

void emit(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = write(setup.outFd, bytes.data() + sent, bytes.size() - sent);
        if (written > 0)
            sent += size_t(written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            return;  // a log that cannot be written loses the text, not the run
    }
}

// A CR cannot return to the start of a line of a log: it ends the line.
void appendText(std::string& out, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r') {
            if (logState.lineOpen) out += '\n';
            logState.lineOpen = false;
        } else {
            out += text[i];
            logState.lineOpen = text[i] != '\n';
        }
    }
}

}  // namespace

void writeHeldLine() {
    if (!logState.holding && logState.heldRows.empty()) return;
    std::string out;
    if (logState.lineOpen) out += '\n';
    logState.lineOpen = false;
    for (const auto& [row, text] : logState.heldRows)
        if (!text.empty()) out += text + '\n';
    logState.heldRows.clear();
    if (logState.holding) {
        appendText(out, logState.heldText.data(), logState.heldText.size());
        if (logState.lineOpen) out += '\n';
        logState.lineOpen = false;
        logState.holding = false;
    }
    emit(out);
    logState.heldWrittenOnce = true;
    logState.heldWrittenAt = monotonicMicroseconds();
}

bool heldLineIsDue() {
    return !logState.heldWrittenOnce || pacingMicroseconds() - logState.heldWrittenAt >= HELD_LINE_MICROSECONDS;
}

void writeHeldLineWhenDue() {
    if (!logState.holding && logState.heldRows.empty()) return;
    if (heldLineIsDue()) writeHeldLine();
}

bool continuesLog(int row, int column) { return row == logState.row && column >= logState.column; }

void holdRowUpdate(int row, const std::string& text) {
    // Goes out with the next progress line or other output, so that the
    // pieces of one update make one line, and the rows that a report
    // refreshes (the step size, the accepted steps, the time) go out
    // together at most once a second.
    logState.heldRows[row] = text;
}

void writeTextToLog(const char* text, int row, int column) {
    logState.row = row;
    logState.column = column;
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\r') {
        logState.heldText.assign(text, length - 1);
        logState.holding = true;
        writeHeldLineWhenDue();
        return;
    }
    writeHeldLine();
    std::string out;
    appendText(out, text, length);
    emit(out);
}

void startNewLogLine() {
    if (!logState.lineOpen) return;
    writeHeldLine();
    if (logState.lineOpen) emit("\n");
    logState.lineOpen = false;
}

void finishLog() {
    writeHeldLine();
    startNewLogLine();
    logState = LogState{};
}

}  // namespace vexo
