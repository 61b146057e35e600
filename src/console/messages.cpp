// The error console and the detail lines on standard error.

#include "console/messages.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/console_setup.h"
#include "console/log_output.h"
#include "console/terminal_screen.h"
#include "console/text_memory.h"

namespace {

std::string heldDetail;

void writeToStandardError(const std::string& text) {
    // When standard error goes where the log goes, the log's held line
    // belongs before it.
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

}  // namespace

void writeErrorLine(const char* text) {
    if (setup.errorsOnScreen) {
        // The bottom row, so that the text position and the status screen
        // stay as they are.
        writeTextOnBottomRow(text);
        noteScreenChanged();
        return;
    }
    writeToStandardError(std::string(text) + '\n');
}

void reportDetail(const std::string& text) {
    const std::string line = "vexo: " + text + '\n';
    if (setup.errorsOnScreen)
        heldDetail += line;
    else
        writeToStandardError(line);
}

void writeHeldDetail() {
    if (heldDetail.empty()) return;
    const std::string detail = std::move(heldDetail);
    heldDetail.clear();
    writeToStandardError(detail);
}
