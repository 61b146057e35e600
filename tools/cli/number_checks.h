#pragma once
// Checks of numeric option values for the companion tools. CLI11's own
// range checks name the limits in full, so that a refused 0 reads "not in
// range 0.000000 to" a number of 309 digits; these say what is wanted.

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vexo_cli {

// The value as a finite number, or NaN when the text is no number.
inline double finiteNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value) ? value : NAN;
}

const CLI::Validator positiveNumber(
    [](std::string& text) { return finiteNumber(text) > 0 ? std::string() : text + " is not a positive number"; },
    "POSITIVE");

const CLI::Validator nonNegativeNumber(
    [](std::string& text) { return finiteNumber(text) >= 0 ? std::string() : text + " is not a number of 0 or more"; },
    "NONNEGATIVE");

}  // namespace vexo_cli
