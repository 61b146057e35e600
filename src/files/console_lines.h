#pragma once
// Messages of the files room on the console stream.

#include <string>

// The text, then the line end of the console stream.
void writeConsoleLine(const std::string& text);
// The text, its line end, then an empty line.
void writeConsoleLineThenEmptyLine(const std::string& text);
