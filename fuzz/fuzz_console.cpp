#include "fuzz_console.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

std::string consoleText;

}  // namespace

const std::string& fuzzConsoleText() { return consoleText; }

void clearFuzzConsole() { consoleText.clear(); }

void writeTextAtCursor(const char* text) { consoleText += text; }

void writeEndOfLine() { consoleText += '\n'; }

void endProgram(int status) { throw ProgramEnded{status}; }

// A detail is one line of standard error: a line end inside it would break
// the "vexo: " convention.
void reportDetail(const std::string& text) {
    if (text.find_first_of("\n\r") != std::string::npos) {
        std::fprintf(stderr, "detail with a line end: %s\n", text.c_str());
        std::abort();
    }
}
