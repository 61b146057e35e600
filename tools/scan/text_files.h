#pragma once
// Whole-file text input and output; every failure throws std::runtime_error
// naming the file.
#include <filesystem>
#include <string>
#include <vector>

#include "number_table.h"

namespace scan {

std::string readTextFile(const std::filesystem::path& path);
// Whitespace-separated tokens, the way vexo reads its input files.
std::vector<std::string> readTokens(const std::filesystem::path& path);
// Rows of numbers, one per non-empty line; a line that does not read as
// numbers throws.
std::vector<tables::NumberRow> readNumberRows(const std::filesystem::path& path);
void writeTextFile(const std::filesystem::path& path, const std::string& text);
// Written to a new file beside it that replaces it whole, so that a reader
// never sees part of it: for the files that users and scripts read as results.
void replaceTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace scan
