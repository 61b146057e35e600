/*
 * Continues F(Q) past its last measured point with the fitted first shell, and keeps a small text
 * record of how many points were measured. extendToHighQ fits first, then lays the grid, then
 * evaluates the form on it. measuredPointsText only builds the record's text: the caller has to
 * write it to measuredPointsPath, where readMeasuredPoints looks for it.
 */
#include "high_q_extension.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace physics {

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    // Blank text has to return here, since substr throws when its start is npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

}  // namespace

std::vector<double> gridBeyond(const std::vector<double>& Q, double upTo) {
    std::vector<double> grid;
    if (Q.size() < 2) return grid;
    const double last = Q.back();
    // The mean step over the whole range, so that rounding in the end points is divided by the
    // number of steps.
    const double dQ = (last - Q.front()) / static_cast<double>(Q.size() - 1);
    // Written as a negation so that a NaN step is refused along with a zero or falling one.
    if (!(dQ > 0)) return grid;
    for (int k = 1;; ++k) {
        const double q = last + k * dQ;
        // With last 12, dQ 0.05 and upTo 18, k = 120 gives 18, within the limit of 18.025, and k =
        // 121 gives 18.05 and ends the loop. Each q comes from k, so rounding does not build up.
        if (q > upTo + 0.5 * dQ) break;
        grid.push_back(q);
    }
    return grid;
}

HighQExtension extendToHighQ(const std::vector<double>& Q, const std::vector<double>& F, double Rmax, double upTo) {
    HighQExtension extension;
    extension.fit = fitFirstShell(Q, F, Rmax);
    // The caller finds the reason in fit.refusal; Q and F stay empty.
    if (!extension.fit.fitted) return extension;
    extension.Q = gridBeyond(Q, upTo);
    for (double q : extension.Q) extension.F.push_back(firstShellF(extension.fit, q));
    return extension;
}

std::string measuredPointsPath(const std::string& dataPath) { return dataPath + ".measured"; }

std::string measuredPointsText(const MeasuredPoints& points, const FirstShellFit& fit) {
    return "# The points of the data file beyond the first measured_points are the first shell's form,\n"
           "# F = A sin(Q r1 + phi) exp(-s^2 Q^2 / 2), fitted over Q from Qfrom to Qmax.\n"
           "measured_points = " +
           std::to_string(points.measured) + "\nfactor = " + number(points.factor) + "\nA = " + number(fit.A) +
           "\nr1 = " + number(fit.r1) + "\nphi = " + number(fit.phi) + "\ns = " + number(fit.s) +
           "\nQfrom = " + number(fit.Qfrom) + "\nQmax = " + number(fit.Qmax) +
           "\nresidual_rms = " + number(fit.residualRms) + "\n";
}

std::optional<MeasuredPoints> readMeasuredPoints(const std::string& dataPath) {
    const std::string path = measuredPointsPath(dataPath);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    MeasuredPoints points;
    bool found = false;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#' find gives npos and the whole line is kept. The cut matters for the
        // record's own header, whose "F = A sin" line would otherwise read as a key.
        line = trimmed(line.substr(0, line.find('#')));
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        char* end = nullptr;
        if (key == "measured_points") {
            const long long count = std::strtoll(value.c_str(), &end, 10);
            // The number must fill the whole value: "12.5" stops strtoll at the point and is
            // refused.
            if (value.empty() || *end != '\0' || count < 1)
                throw std::runtime_error(path + ": measured_points is not a positive whole number: " + value);
            points.measured = static_cast<std::size_t>(count);
            found = true;
        } else if (key == "factor") {
            // Optional, unlike measured_points: factor stays 0 when the line is absent. The fit's
            // keys are passed over.
            points.factor = std::strtod(value.c_str(), &end);
        }
    }
    if (!found) throw std::runtime_error(path + ": no measured_points line");
    return points;
}

}  // namespace physics
