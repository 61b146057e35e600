#pragma once
// Refusals of values that the calculation cannot run with, each one message
// naming the value and the reason, before any result file is written.

#include "model/report.h"

namespace vexo {

// The INI file's dR and kappa, once the INI and data files are read.
Report checkSettings();

// The grid in force (from the INI file or the temp G(R) file named by
// gridSource): a positive dR, room for a move and a report, and an Rdown
// whose constraint leaves at least one point free to move.
Report checkGrid(const std::string& gridSource);

}  // namespace vexo
