#pragma once
// The INI file's values that vexo-import chooses from the data, and a word on those it cannot choose.
#include <string>
#include <vector>

#include "fq_points.h"
#include "import_output.h"

// Sets ini.Rdown by the rule of rdown_rule.h on ini's R grid, and says in notes what it chose and why.
// Throws ImportFailure naming fileName when the rule finds no rise to a peak.
void chooseRdownFromData(const std::vector<FQPoint>& points, const std::string& fileName, IniValues& ini,
                         std::vector<std::string>& notes);

// The INI file carries the sample's weights, which suit no data in particular: vexo-scan chooses them.
std::string weightsNote(const std::string& iniPath);
