#pragma once
// The F(Q) data: whitespace-separated (Q, F) pairs in a file, or two columns
// handed over by a caller.

#include <string>
#include <vector>

#include "vexo/vexo.h"

namespace vexo {

// Refuses a file that cannot be opened (the reason a detail), holds more
// than 15000 pairs, or fewer than two, ends in a Q without its F, or whose Q
// values do not increase or stray more than a tenth of a step from the
// equally spaced grid from the first Q to the last.
Reading<FqData> readInputFile(const char* fileName);

// The same refusals for columns, which name `source` and their points.
Reading<FqData> fqDataOfColumns(const std::vector<double>& Q, const std::vector<double>& F, const std::string& source);

}  // namespace vexo
