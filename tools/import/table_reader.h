#pragma once
// Reads the table of numbers in the loose layouts that structure-factor files come in.
#include <string>
#include <vector>

struct TableRow {
  int line;  // 1-based line of the file, for messages
  std::vector<double> values;
};

// Fields are separated by blanks, tabs or commas; text from '#' to the line end is a comment. Lines that are
// not all numbers are header lines while no row of numbers has been seen; after that they are refused.
// The first linesToSkip lines are ignored whatever they hold. Throws ImportFailure naming fileName and the line.
std::vector<TableRow> readTable(const std::string& text, const std::string& fileName, int linesToSkip);
