#pragma once
// The rows of numbers of a structure-factor table, in the loose layouts that such files come in.
#include <string>
#include <vector>

#include "number_table.h"

// Fields are separated by blanks, tabs or commas; text from '#' to the line end is a comment. Lines that are
// not all numbers are header lines while no row of numbers has been seen; after that they are refused.
// The first linesToSkip lines are ignored whatever they hold. Throws ImportFailure naming fileName and the line.
std::vector<tables::NumberRow> readStructureFactorTable(const std::string& text, const std::string& fileName,
                                                        int linesToSkip);
