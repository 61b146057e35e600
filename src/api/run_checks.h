#pragma once
// Refusals of values that the calculation cannot run with, each one message
// naming the value and the reason, before any result file is written.

#include "model/model_state.h"
#include "vexo/report.h"

namespace vexo {

// The INI file's values: dR, kappa,
// dG_start and ro0 positive, the four weights zero or positive, all finite,
// and NMCS not negative.
Report checkSettings(const Settings& settings);

// The grid in force (from the INI file or the temp G(R) file named by
// gridSource): a positive dR, and 15 points that move, which the low-R
// constraint must leave free too.
Report checkGrid(const Calculation& calc, const std::string& gridSource);

}  // namespace vexo
