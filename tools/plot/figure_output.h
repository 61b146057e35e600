#pragma once
// The figure of a run as an SVG file and as a PNG file.
#include <string>

#include "result_files.h"

struct FigureSize {
    double widthInches;
    double heightInches;
    double dotsPerInch;  // of the PNG file; the SVG file is drawn in points
};

// Both throw PlotFailure when the file cannot be written, and leave no partial file then.
void writeFigureSvg(const std::string& path, const RunResults& run, const ReferenceGr* reference, FigureSize size);
void writeFigurePng(const std::string& path, const RunResults& run, const ReferenceGr* reference, FigureSize size);
