#pragma once
// The two files vexo-import writes: the vexo input file and, on request, a ready INI file.
#include <optional>
#include <string>
#include <vector>

#include "fq_points.h"

// One "Q F" pair a line, no header; ten significant digits, since the file is the input of a calculation.
std::string vexoInputText(const std::vector<FQPoint>& points);

struct IniValues {
    std::string inputFile;  // words: vexo reads them as blank-free tokens
    std::string tempGrFile = "vexo.gr";
    double dR = 0.05;
    double Rmax = 20;
    double ro0 = 0.02255;
    std::optional<double> Rdown;  // the low-R constraint on, up to here; the sample's, off, without it
};

// vexo's own sample INI file with these values in place of its own, line for line.
std::string iniText(const IniValues& values);

// Written to temporaryName(path) and renamed over it, so a failure never leaves half a file.
// Throws ImportFailure on failure.
void writeWholeFile(const std::string& path, const std::string& text);
std::string temporaryName(const std::string& path);
