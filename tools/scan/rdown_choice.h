#pragma once
// --rdown auto: the scan's runs get the low-R constraint with an Rdown chosen
// from the data, by the rule that vexo-import uses.
#include <string>
#include <vector>

#include "folds.h"
#include "scan_ini.h"

namespace scan {

// Turns the constraint on in the INI with Rdown from the data on the INI's
// R grid, and returns the line that says what was chosen and why. Throws
// std::runtime_error when the data show no rise to a first peak.
std::string chooseRdown(Ini& ini, const std::vector<DataPoint>& data);

}  // namespace scan
