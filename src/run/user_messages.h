#pragma once
// What the calculation reports, put where the user sees it.

#include "model/model_state.h"
#include "vexo/report.h"

namespace vexo {

// Each line, then the console stream's line end (an empty string is an
// empty line).
void writeConsoleLines(const std::vector<std::string>& lines);

// The details to standard error, then the refusal's lines on the console
// stream. Returns whether the report refused.
bool writeReport(const Report& report);

// The lines "Overflow range error in exp" that the calculation owes, on the
// error console.
void writeOwedOverflowLines(Calculation& calc);

}  // namespace vexo
