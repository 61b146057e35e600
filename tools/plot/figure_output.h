#pragma once
// The figure of a run as an SVG file and as a PNG file.
#include <string>

#include "result_files.h"

struct FigureSize {
    double widthInches;
    double heightInches;
    double dotsPerInch;  // of the PNG file; the SVG file is drawn in points
};

// Writes BASE.svg and BASE.png. Both are drawn before either is written, and each replaces its old file only once
// it is whole, so a failure never leaves a half-written figure. Throws PlotFailure naming the file.
void writeFigure(const std::string& base, const RunResults& run, const ReferenceGr* reference, FigureSize size);
