// The error console and the detail lines on standard error.

#include "console/messages.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "console/clock.h"
#include "console/console.h"
#include "console/console_setup.h"
#include "console/log_output.h"
#include "console/terminal_screen.h"
#include "console/text_memory.h"

namespace vexo {

namespace {

// A run whose every pass overflows would repeat the same error line millions
// of times a minute and fill a batch job's disk: a repeat within a second of
// the line's last writing is only counted, and the count goes out with it.
constexpr int64_t REPEAT_WINDOW_MICROSECONDS = 1000000;

struct RepeatedLine {
    std::string text;
    int64_t writtenAt = 0;
    long long unwritten = 0;
};

std::string heldDetail;
RepeatedLine lastErrorLine;

void writeToStandardError(const std::string& text) {
    // When standard error goes where the log goes, the log's held line
    // belongs before it; on a terminal the line stands on the screen first.
    writeOfferedLine();
    if (!onTerminal()) writeHeldLine();
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t written = write(setup.errFd, text.data() + sent, text.size() - sent);
        if (written > 0)
            sent += size_t(written);
        else if (!(written < 0 && errno == EINTR))
            return;
    }
}

void writeRepeatCount() {
    if (lastErrorLine.unwritten == 0) return;
    writeToStandardError(lastErrorLine.text + " (" + std::to_string(lastErrorLine.unwritten) + " more times)\n");
    lastErrorLine.unwritten = 0;
}

}  // namespace

void finishErrorLines() {
    writeRepeatCount();
    lastErrorLine = RepeatedLine{};
}

void writeErrorLine(const char* text) {
    if (setup.errorsOnScreen) {
        // The bottom row, so that the text position and the status screen
        // stay as they are.
        writeTextOnBottomRow(text);
        noteScreenChanged();
        return;
    }
    const int64_t now = monotonicMicroseconds();
    if (text == lastErrorLine.text && now - lastErrorLine.writtenAt < REPEAT_WINDOW_MICROSECONDS) {
        ++lastErrorLine.unwritten;
        return;
    }
    if (text == lastErrorLine.text) {
        ++lastErrorLine.unwritten;
        writeRepeatCount();
    } else {
        writeRepeatCount();
        writeToStandardError(std::string(text) + '\n');
        lastErrorLine.text = text;
    }
    lastErrorLine.writtenAt = now;
}

void reportDetail(const std::string& text) {
    const std::string line = "vexo: " + text + '\n';
    if (setup.errorsOnScreen)
        heldDetail += line;
    else
        writeToStandardError(line);
}

bool detailHeldBack() { return setup.errorsOnScreen; }

void writeHeldDetail() {
    if (heldDetail.empty()) return;
    const std::string detail = std::move(heldDetail);
    heldDetail.clear();
    writeToStandardError(detail);
}

}  // namespace vexo
