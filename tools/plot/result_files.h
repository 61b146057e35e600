#pragma once
// The result files of a vexo run, and a reference G(R) to compare the run with.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plot_title.h"

struct RunResults {
    // start.gr: the direct sine transform of the data; its first row is the R = 0 header row.
    std::vector<double> startR, Gstart, gStart;
    // final.gr: the averaged G(R) of the run, with the same header row.
    std::vector<double> finalR, G, GminusGstart, g;
    // final.iff: F(Q) of the run and its residual; the data are Fcalc - residual.
    std::vector<double> Q, Fcalc, Fresidual, Fexp;
    // The spread of G(R) over replicas of the run, when the run has one: from final-sigma.gr (R, G, sigma of the
    // noise and, in newer files, sigma in total) or else from result.gr (R, G, sigma of the noise, sigma in
    // total, g). Empty otherwise; sigmaTotal is empty where the file has no such column.
    std::string bandFile;  // the file's name, for the legend
    std::vector<double> sigmaR, sigmaG, sigma, sigmaTotal;
    bool noTruncationEstimate = false;  // the total column equals the noise's: no first-shell fit
    // From the run directory's INI file, for the title; none where there is no INI file to read.
    std::optional<RunSettings> settings;
};

// Reads start.gr, final.gr and final.iff from the directory, final-sigma.gr and result.gr when they are there,
// and the run's INI file (run.ini, or the directory's only INI file). Throws PlotFailure naming the file, and the
// line when one is malformed, and naming both files when a band's R and G are not those of final.gr (the band
// of another run). What does not stop the figure (a band older than final.gr, an INI file that cannot be read)
// goes to warnings.
RunResults readRunResults(const std::filesystem::path& runDirectory, std::vector<std::string>& warnings);

struct ReferenceGr {
    std::string name;  // the file's name, for the legend
    std::vector<double> R, G;
};

// Two columns R, G; text from '#' to the line end is a comment. Throws PlotFailure.
ReferenceGr readReferenceGr(const std::filesystem::path& path);
