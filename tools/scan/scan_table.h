#pragma once
// The scan's result as text: one row per weight in grid order.
#include <cstddef>
#include <string>
#include <vector>

#include "weight_choice.h"
#include "weight_row.h"

namespace scan {

// scan-table.txt: every column of every fold, named by the fold, and without
// the run times, the one column that changes from scan to scan of the same
// inputs.
std::string formatTable(const std::vector<WeightRow>& rows, const std::string& weightKey, const Choice& choice,
                        Folding folding);

// The widest line the scan prints of its own (the table's summary, the
// choice): a terminal's, less its margin.
constexpr std::size_t terminalColumns = 100;

// The table as the terminal shows it: the score columns, the most accepted
// steps of the weight's runs, the seconds of its runs together and the note,
// which wraps onto lines of its own; no line is wider than terminalColumns.
std::string formatSummary(const std::vector<WeightRow>& rows, const std::string& weightKey, const Choice& choice,
                          Folding folding);

// text broken at its blanks into lines that end by terminalColumns, the first
// one beginning at firstColumn, the others indented by indent blanks. A word
// wider than a line is split where splitWords, else it keeps a line of its
// own (a path that a user copies whole).
std::string wrapped(const std::string& text, std::size_t firstColumn, std::size_t indent, bool splitWords);

}  // namespace scan
