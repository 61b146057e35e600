#pragma once
// The rows of numbers of a structure-factor file, in the loose layouts that such files come in.
#include <functional>
#include <string>

#include "number_table.h"

// Fields are separated by blanks, tabs or commas; text from '#' to the line end is a comment. Lines that are
// not all numbers are header lines while no row of numbers has been seen; after that they are refused.
// The first linesToSkip lines are ignored whatever they hold; a UTF-8 byte-order mark before the first line
// is not part of it. The file is read a piece at a time and each row handed to takeRow as it is read, so a
// file of any length takes little memory. Throws ImportFailure naming path and the line.
void readStructureFactorFile(const std::string& path, int linesToSkip,
                             const std::function<void(const tables::NumberRow&)>& takeRow);
