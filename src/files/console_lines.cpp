/*
 * Sends messages to the console's text position, each line end as its own call.
 */
#include "files/console_lines.h"

#include "console/console.h"

void writeConsoleLine(const std::string& text) {
    writeTextAtCursor(text.c_str());
    writeEndOfLine();
}

void writeConsoleLineThenEmptyLine(const std::string& text) {
    writeConsoleLine(text);
    writeEndOfLine();
}
