#pragma once
// The title of a run's figure: which data, which weights, which constraint, from the run's INI file, short
// enough for the page.
#include <functional>
#include <string>

struct RunSettings {
    std::string dataName;  // the data file's name, without its directory
    double lambda = 0;
    double miu = 0;
    bool constrained = false;  // the low-R constraint on, up to Rdown
    double Rdown = 0;
};

// "model.iff · λ 9000 · μ 1 · Rdown 2.5 Å", or "... · low-R constraint off".
std::string runTitle(const RunSettings& settings);

// runTitle, with the data file's name cut in its middle (an ellipsis in place of what is cut) until the title's
// width is at most maxWidth; the weights and Rdown are never cut. width measures a text as it will be drawn.
std::string fittedTitle(const RunSettings& settings, double maxWidth,
                        const std::function<double(const std::string&)>& width);
