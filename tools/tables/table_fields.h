#pragma once
// The lines of a table's text and the fields of a line, as the layout separates them.
#include <string_view>
#include <vector>

#include "number_table.h"

namespace tables {

// Takes the next line, without its line end, off the front of text; false once text is used up. A last line
// without a line end still counts.
bool takeLine(std::string_view& text, const TableLayout& layout, std::string_view& line);

// The fields of one line, comments removed; empty when the line holds none.
std::vector<std::string_view> lineFields(std::string_view line, const TableLayout& layout);

}  // namespace tables
