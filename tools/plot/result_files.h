#pragma once
// The result files of a vexo run, and a reference G(R) to compare the run with.
#include <filesystem>
#include <string>
#include <vector>

struct RunResults {
    // start.gr: the direct sine transform of the data; its first row is the R = 0 header row.
    std::vector<double> startR, Gstart, gStart;
    // final.gr: the averaged G(R) of the run, with the same header row.
    std::vector<double> finalR, G, GminusGstart, g;
    // final.iff: F(Q) of the run and its residual; the data are Fcalc - residual.
    std::vector<double> Q, Fcalc, Fresidual, Fexp;
    // final-sigma.gr, when the run has one: the spread of G(R) over replicas of the run. Empty otherwise.
    std::vector<double> sigmaR, sigmaG, sigma;
};

// Reads start.gr, final.gr and final.iff from the directory, and final-sigma.gr when it is there. Throws PlotFailure
// naming the file, and the line when one is malformed.
RunResults readRunResults(const std::filesystem::path& runDirectory);

struct ReferenceGr {
    std::string name;  // the file's name, for the legend
    std::vector<double> R, G;
};

// Two columns R, G; text from '#' to the line end is a comment. Throws PlotFailure.
ReferenceGr readReferenceGr(const std::filesystem::path& path);
