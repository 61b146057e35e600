#pragma once
// The console stream: text, integers and doubles (in the general number
// format) written at the text position, and end-of-line.

#include <cstdint>
#include <string>

namespace vexo {

struct ConsoleStream {};
struct EndOfLine {};

extern ConsoleStream con;
constexpr EndOfLine endOfLine;

ConsoleStream& operator<<(ConsoleStream& stream, const char* text);
ConsoleStream& operator<<(ConsoleStream& stream, const std::string& text);
ConsoleStream& operator<<(ConsoleStream& stream, int32_t value);
ConsoleStream& operator<<(ConsoleStream& stream, double value);
ConsoleStream& operator<<(ConsoleStream& stream, EndOfLine);

}  // namespace vexo
