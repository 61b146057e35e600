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

// --dR auto: a quarter of the data's resolution pi/Qmax, rounded down to 1, 2 or 5 times a power of ten. The
// transform resolves nothing finer than pi/Qmax, and four points across it draw a peak of that width smoothly;
// a round step keeps the R of the result files plain. Where the step would make 15000 or more R steps up to
// ini.Rmax, or fewer than 16, the next round step that vexo takes is chosen instead. Sets ini.dR and says in
// notes what it chose and why.
void chooseRStepFromData(const std::vector<FQPoint>& points, IniValues& ini, std::vector<std::string>& notes);

// The step --dR auto chooses for data up to Qmax, with the grid's limits on Rmax / dR.
double autoRStep(double Qmax, double Rmax);

// The check that the slope of the direct transform below the first peak implies ro0: a warning, with the
// --scale that would mend the data, when it does not; a note when no slope could be read. givenScale is the
// --scale the points were read with, so that the factor named is the one to give in its place.
void checkDensityAgainstRo0(const std::vector<FQPoint>& points, double ro0, double givenScale,
                            std::vector<std::string>& notes);

// The INI file carries the sample's weights, which suit no data in particular: vexo-scan chooses them.
std::string weightsNote(const std::string& iniPath);
