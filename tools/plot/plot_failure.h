#pragma once
// A result file that vexo-plot cannot use, or a figure it cannot write; main prints the message and exits 1.
#include <stdexcept>

struct PlotFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
