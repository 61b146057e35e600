/*
 * Weighs a scan's data and result against physics and its own settling, and words each finding as
 * a named Warning; no check stops a scan. Most checks stand alone, and an empty optional or vector
 * means that nothing was found. Two share a path: readSumRules fetches the figures that
 * sumRuleChecks weighs, and lowGCheck starts at firstCheckedPoint and turns G into g by
 * pairDistribution. No state is kept between calls.
 */
#include "scan_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "density_check.h"
#include "formatted_number.h"

namespace scan {

namespace {

// Kept at these ten digits to match vexo's own g; a more exact value would change the last digits.
constexpr double pi = 3.141592654;
constexpr double closestApproach = 1.0;  // A

// The Q sum rule of the data themselves over their range, as vexo forms it
// for its fit: what the fit's density tends to when it follows the data.
double dataSumRuleDensity(const std::vector<DataPoint>& data) {
    // The number of steps, one less than the points, so that data[n] is the last point. At least
    // two points are needed, as n is a divisor. The step is the mean over the range, which takes
    // the points as evenly spaced.
    const std::size_t n = data.size() - 1;
    const double dQ = (data[n].Q - data[0].Q) / static_cast<double>(n);
    // Trapezoid rule over Q F(Q): the end points count half, the inner ones in full. With Q = 1,
    // 2, 3 and F = -1 throughout, s is -2 here and -4 after the loop, and the density is 4 / (2
    // pi^2), about 0.203.
    double s = 0.5 * (data[n].Q * data[n].F + data[0].Q * data[0].F);
    for (std::size_t i = 1; i < n; ++i) s += data[i].Q * data[i].F;
    return s * dQ / (-2 * pi * pi);
}

}  // namespace

double pairDistribution(double G, std::size_t i, double dR, double ro0) {
    // R = 0 must leave before the division by R.
    if (i == 0) return 0;
    // The brackets fix the order of rounding; regrouping them can change the last digit. G = 0
    // gives g = 1, and G = -4 pi ro0 R gives g = 0.
    return G / (((4 * pi * ro0) * static_cast<double>(i)) * dR) + 1;
}

std::optional<Warning> dataDensityCheck(const std::vector<DataPoint>& data, double ro0) {
    std::vector<double> Q, F;
    for (const DataPoint& point : data) {
        Q.push_back(point.Q);
        F.push_back(point.F);
    }
    // The wording comes with the check; an empty text means that the density raised no finding.
    const std::string text = physics::densityWarning(physics::checkDensity(Q, F, ro0), ro0);
    if (text.empty()) return std::nullopt;
    return Warning{"data-density", text};
}

std::size_t firstCheckedPoint(const Ini& ini) {
    const double dR = iniNumber(ini, iniDR);
    if (iniInteger(ini, iniKeyToUseConstrain) != 0)
        // The points the constraint fixes, as vexo counts them.
        return static_cast<std::size_t>(std::floor(iniNumber(ini, iniRdown) / dR + 1e-9)) + 1;
    // Here the 1e-9 keeps a quotient rounded up from skipping a point: dR 0.02 gives 50, dR 0.03
    // gives 34 (R = 1.02). At least 1, since g at R = 0 is a set value and not a result.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(closestApproach / dR - 1e-9)));
}

std::optional<Warning> lowGCheck(const std::vector<double>& G, const Ini& ini) {
    const double dR = iniNumber(ini, iniDR), ro0 = iniNumber(ini, iniRo0);
    const std::size_t first = firstCheckedPoint(ini);
    // A start beyond the grid leaves nothing to check, and G[lowest] below would not exist.
    if (first >= G.size()) return std::nullopt;
    std::size_t below = 0, lowest = first;
    for (std::size_t i = first; i < G.size(); ++i) {
        const double g = pairDistribution(G[i], i, dR, ro0);
        if (g < lowestPlausibleG) ++below;
        // Compares g and not G: the division by R can make a smaller dip of G at low R the deeper
        // one in g.
        if (g < pairDistribution(G[lowest], lowest, dR, ro0)) lowest = i;
    }
    if (below == 0) return std::nullopt;
    const bool constrained = iniInteger(ini, iniKeyToUseConstrain) != 0;
    std::string text = "g(R) of the final result falls below " + tables::formattedNumber("%g", lowestPlausibleG) +
                       " at " + std::to_string(below) + " points (lowest " +
                       tables::formattedNumber("%.3g", pairDistribution(G[lowest], lowest, dR, ro0)) + " at R " +
                       tables::formattedNumber("%g", static_cast<double>(lowest) * dR) + " A; checked over R " +
                       tables::formattedNumber("%g", static_cast<double>(first) * dR) + " to " +
                       tables::formattedNumber("%g", static_cast<double>(G.size() - 1) * dR) + " A, " +
                       (constrained ? "beyond Rdown" : "from 1 A, the low-R constraint being off") +
                       "): a density cannot be negative, so these are ripples of truncation or noise, or ro0 or the "
                       "data's normalisation is off; check ro0 and the data";
    // The advice depends on the constraint: when it is already on, turning it on is no remedy.
    text += constrained ? ", or choose among the weights below the chosen one"
                        : ", or turn the low-R constraint on (--rdown auto)";
    return Warning{"low-g", text};
}

namespace {

// "key = value" lines; read false unless both sums are there.
SumRules sumRulesOfRunInfo(const std::filesystem::path& path) {
    SumRules sums;
    bool density = false, norm = false;
    // A file that cannot be opened yields no lines, so read stays false and the caller goes on to
    // vexo.err.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 3);
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The whole value must be a number: strtod stops at the first character it cannot use, so
        // trailing text makes the line count for nothing.
        if (value.empty() || *end != '\0') continue;
        if (key == "density") {
            sums.density = number;
            density = true;
        } else if (key == "norm") {
            sums.norm = number;
            norm = true;
        }
    }
    sums.read = density && norm;
    return sums;
}

}  // namespace

SumRules readSumRules(const std::filesystem::path& runDir) {
    if (SumRules sums = sumRulesOfRunInfo(runDir / "run-info.txt"); sums.read) return sums;
    SumRules sums;
    std::ifstream in(runDir / "vexo.err");
    for (std::string line; std::getline(in, line);) {
        const std::size_t density = line.find(", density "), norm = line.find(", norm ");
        if (density == std::string::npos || norm == std::string::npos) continue;
        // 10 and 7 are the lengths of ", density " and ", norm ", so each number is read from just
        // behind its label. An unmoved end means that no number stood there.
        char* end = nullptr;
        const double d = std::strtod(line.c_str() + density + 10, &end);
        if (end == line.c_str() + density + 10) continue;
        const double n = std::strtod(line.c_str() + norm + 7, &end);
        if (end == line.c_str() + norm + 7) continue;
        // Each later line that holds both numbers replaces the earlier one, so the last one
        // counts.
        sums = {true, d, n};
    }
    return sums;
}

std::vector<Warning> sumRuleChecks(const SumRules& sums, double ro0, const std::vector<DataPoint>& data) {
    std::vector<Warning> warnings;
    // Unread sums are zeros, which would set off both warnings below.
    if (!sums.read) return warnings;
    // Written as a negated <= so that a NaN warns too. With ro0 0.1 the margin is 0.05: a density
    // of 0.14 passes, 0.16 does not.
    if (!(std::fabs(sums.density - ro0) <= densityTolerance * ro0))
        warnings.push_back(
            {"final-density",
             "the Q sum rule of the final fit gives a density of " + tables::formattedNumber("%.4g", sums.density) +
                 " atoms/A^3, more than " + tables::formattedNumber("%g", 100 * densityTolerance) + "% off ro0 " +
                 tables::formattedNumber("%.4g", ro0) + " (the data's own sum rule over their Q range gives " +
                 tables::formattedNumber("%.4g", dataSumRuleDensity(data)) +
                 "): check ro0 and the normalisation of F(Q); data that start well above Q = 0 miss part of the "
                 "sum"});
    // The target is -1, so adding 1 gives the distance from it: -0.8 passes, -0.6 warns, and so
    // does a NaN.
    if (!(std::fabs(sums.norm + 1) <= normTolerance))
        warnings.push_back({"final-norm", "the R sum rule of the final G(R) (the integral of R G(R) over R) is " +
                                              tables::formattedNumber("%.4g", sums.norm) + ", more than " +
                                              tables::formattedNumber("%g", normTolerance) +
                                              " from its target -1: check ro0 and the data's normalisation, and "
                                              "that Rmax reaches where g(R) has settled at 1"});
    return warnings;
}

std::vector<Warning> settlingChecks(const std::vector<WeightRow>& rows, const Choice& choice, const std::string& key,
                                    const Settling& settling, Folding folding) {
    std::vector<Warning> warnings;
    // A negative index means that no weight was chosen, and there is no row to look up.
    if (choice.chosen < 0) return warnings;
    // The chosen weight comes first and so takes precedence below; the lowest one joins only when
    // it is another row, lest one row be reported twice.
    std::vector<int> weighed{choice.chosen};
    if (choice.lowest != choice.chosen) weighed.push_back(choice.lowest);
    for (int row : weighed) {
        const GridEnd end = gridEndOf(rows, row);
        if (end == GridEnd::none) continue;
        const std::string& weight = rows[row].weightText;
        warnings.push_back({"grid-end", std::string(row == choice.chosen ? "the chosen " : "the lowest score's ") +
                                            key + " " + weight + " lies at the " + gridEndName(end) +
                                            " end of the final grid, extensions included: the scores do not settle "
                                            "the weight there; scan again with --values reaching " +
                                            (end == GridEnd::low ? "below " : "beyond ") + weight +
                                            ", or with more --extensions"});
        // One warning about the grid's end is enough, the chosen weight's if it has one. The loop
        // below has no such stop: both rows may be reported as not settled.
        break;
    }
    for (int row : weighed) {
        std::string folds;
        for (std::size_t fold = 0; fold < rows[row].runs.size(); ++fold)
            if (rows[row].runs[fold].unsettled)
                folds += (folds.empty() ? "" : ", ") + foldName(folding, static_cast<int>(fold));
        if (folds.empty()) continue;
        warnings.push_back({"not-settled", "the runs of " + key + " " + rows[row].weightText + " (" + folds +
                                               ") were continued " + std::to_string(settling.maxContinuations) +
                                               " times without their score settling within " +
                                               tables::formattedNumber("%g", settling.tolerance) +
                                               " of it: longer runs may score it otherwise, and the final run is "
                                               "no longer than they; raise NMCS or --continuations"});
    }
    return warnings;
}

}  // namespace scan
