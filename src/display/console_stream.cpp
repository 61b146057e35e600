/*
 * Turns each value into text and passes it to the console's text position; every operator returns
 * the stream, so that calls chain.
 */
#include "display/console_stream.h"

#include <cstdio>

#include "console/console.h"
#include "files/number_format.h"

namespace vexo {

// Holds no state: it only selects these overloads.
ConsoleStream con;

ConsoleStream& operator<<(ConsoleStream& stream, const char* text) {
    writeTextAtCursor(text);
    return stream;
}

// Passed as a C string, so an embedded null character would end the text.
ConsoleStream& operator<<(ConsoleStream& stream, const std::string& text) {
    writeTextAtCursor(text.c_str());
    return stream;
}

ConsoleStream& operator<<(ConsoleStream& stream, int32_t value) {
    char text[16];  // "-2147483648" and its terminator
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    writeTextAtCursor(text);
    return stream;
}

ConsoleStream& operator<<(ConsoleStream& stream, double value) {
    writeTextAtCursor(formatGeneral(value).text);
    return stream;
}

ConsoleStream& operator<<(ConsoleStream& stream, EndOfLine) {
    writeEndOfLine();
    return stream;
}

}  // namespace vexo
