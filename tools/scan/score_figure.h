#pragma once
// The score of each weight against the weight, with its standard error, the
// one-standard-error line where the choice uses it, and the lowest and the
// chosen weight marked.
#include <filesystem>
#include <string>
#include <vector>

#include "scan_table.h"

namespace scan {

// Writes the figure as SVG and PNG; returns false when it has nothing to draw
// (fewer than one scored weight) or a file cannot be written. ruleBound draws
// the one-standard-error line, for the choice that uses it.
bool drawScoreFigure(const std::vector<WeightRow>& rows, const Choice& choice, const std::string& weightKey,
                     bool ruleBound, const std::filesystem::path& svg, const std::filesystem::path& png);

}  // namespace scan
