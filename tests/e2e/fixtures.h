#pragma once
// Small input files for end-to-end runs: a smooth model F(Q) and INI files
// built from the sample values with some of them changed.

#include <map>
#include <string>

namespace vexo {

// F(Q) of a damped oscillation, Q = 0.5 .. 10 in steps of 0.1 (96 pairs).
std::string modelFofQ();

// The 16 pairs with the sample values, data "data.iff" and temp file
// "run.gr", a 0.1 / 10 grid and NMCS 2000; `changes` replaces values by key.
std::string iniText(const std::map<std::string, std::string>& changes = {});

}  // namespace vexo
