/*
 * INI values are derived from the imported points: the R step from the resolution pi/Qmax, and
 * Rdown from the low-R rule. The density check only compares the data with ro0 and changes
 * nothing. Each choice or finding adds a note for the user. The R step has to be settled before
 * Rdown is chosen, because the Rdown rule works on the grid of ini.dR and ini.Rmax.
 */
#include "ini_choices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "density_check.h"
#include "files/ini_layout.h"
#include "files/number_format.h"
#include "import_failure.h"
#include "rdown_rule.h"
#include "shell_words.h"

namespace {

// vexo refuses an R grid of this many steps or more, and one with fewer than this many points that move.
constexpr double MAX_R_STEPS = 15000;
// A step count equal to this is accepted; 15 steps are too few.
constexpr double MIN_R_STEPS = 16;
// The share of the resolution pi/Qmax that --dR auto takes before rounding.
constexpr double STEPS_PER_RESOLUTION = 4;

// 10^exponent, by a division for negative exponents, so that 5 * 10^-2 is the double nearest 0.05.
double roundStep(int mantissa, int exponent) {
    double power = std::pow(10.0, std::abs(exponent));
    return exponent < 0 ? mantissa / power : mantissa * power;
}

// Holding mantissa and exponent apart lets up() and down() walk 0.01, 0.02, 0.05, 0.1 without
// gathering rounding errors; value() makes the double afresh each time.
struct RoundStep {
    int mantissa;  // 1, 2 or 5
    int exponent;
    double value() const { return roundStep(mantissa, exponent); }
    RoundStep up() const {
        return mantissa == 5 ? RoundStep{1, exponent + 1} : RoundStep{mantissa == 1 ? 2 : 5, exponent};
    }
    RoundStep down() const {
        return mantissa == 1 ? RoundStep{5, exponent - 1} : RoundStep{mantissa == 5 ? 2 : 1, exponent};
    }
};

// The largest 1, 2 or 5 times a power of ten not above x (x > 0); a hair of tolerance keeps 0.05 itself.
RoundStep roundedDown(double x) {
    // For Qmax = 25 the caller passes x = 0.0314: the exponent is -2, the start 0.05 is too large,
    // and one step down gives 0.02. For Qmax = 12, x = 0.0654 keeps 0.05, as the next step, 0.1,
    // is too large. The second loop covers a logarithm rounded to the lower power.
    int exponent = static_cast<int>(std::floor(std::log10(x)));
    RoundStep step{5, exponent};
    while (step.value() > x * (1 + 1e-9)) step = step.down();
    while (step.up().value() <= x * (1 + 1e-9)) step = step.up();
    return step;
}

// The tiny factor keeps a whole quotient whole: 400 steps that come out a rounding error short
// must not be floored to 399.
double steps(double Rmax, double dR) { return std::floor(Rmax / dR * (1 + 1e-12)); }

std::string decimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Q and F of the points as two columns, as the rules of the physics take them.
std::pair<std::vector<double>, std::vector<double>> columnsOf(const std::vector<FQPoint>& points) {
    std::pair<std::vector<double>, std::vector<double>> columns;
    for (const FQPoint& point : points) {
        columns.first.push_back(point.Q);
        columns.second.push_back(point.F);
    }
    return columns;
}

}  // namespace

double autoRStep(double Qmax, double Rmax) {
    // Data to Qmax = 25 ask for 0.02, but Rmax = 1000 would make 50000 steps, so the step goes up
    // through 0.05 to 0.1 with 10000. Rmax = 0.5 with a step of 0.05 gives 10 steps, so it goes
    // down to 0.02 with 25. A step down multiplies the count by at most 2.5, so the second loop
    // cannot undo the first.
    RoundStep step = roundedDown(std::numbers::pi / Qmax / STEPS_PER_RESOLUTION);
    while (steps(Rmax, step.value()) >= MAX_R_STEPS) step = step.up();
    while (steps(Rmax, step.value()) < MIN_R_STEPS) step = step.down();
    return step.value();
}

void chooseRStepFromData(const std::vector<FQPoint>& points, IniValues& ini, std::vector<std::string>& notes) {
    const double Qmax = points.back().Q;
    const double resolution = std::numbers::pi / Qmax;
    const double rule = roundedDown(resolution / STEPS_PER_RESOLUTION).value();
    ini.dR = autoRStep(Qmax, ini.Rmax);
    std::string note = "--dR auto: dR = " + decimalText(ini.dR) + " A";
    // Exact comparison holds, since both values come from the same rounding of the same quotient;
    // they differ only when autoRStep moved the step to fit the grid.
    if (ini.dR == rule) {
        note += ", a quarter of the resolution pi/Qmax = " + vexo::generalText(resolution) +
                " A rounded down to 1, 2 or 5 times a power of ten";
    } else {
        note += ": a quarter of the resolution pi/Qmax = " + vexo::generalText(resolution) + " A rounded down, " +
                decimalText(rule) + " A, would make " + vexo::generalText(steps(ini.Rmax, rule)) +
                " R steps up to Rmax = " + vexo::generalText(ini.Rmax) + " A, and vexo takes 16 to 14999";
    }
    notes.push_back(note);
}

void checkDensityAgainstRo0(const std::vector<FQPoint>& points, double ro0, double givenScale,
                            std::vector<std::string>& notes) {
    const auto [Q, F] = columnsOf(points);
    const physics::DensityCheck check = physics::checkDensity(Q, F, ro0);
    // An unreadable slope is no failure of the import: it leaves a note and the import goes on.
    if (!check.measured) {
        notes.push_back("no density check against --ro0: " + check.reason);
        return;
    }
    std::string warning = physics::densityWarning(check, ro0);
    if (warning.empty()) return;
    if (check.scale > 0) {
        char factor[32];
        // The points already carry givenScale, so the two factors multiply: read with --scale 2
        // and found to need 1.5, they call for --scale 3.
        std::snprintf(factor, sizeof factor, "%.3g", givenScale * check.scale);
        warning += givenScale == 1 ? std::string("; import with --scale ") + factor + " to apply that factor"
                                   : std::string("; import with --scale ") + factor +
                                         " in place of the one given to apply that factor";
    }
    notes.push_back("warning: " + warning);
}

void chooseRdownFromData(const std::vector<FQPoint>& points, const std::string& fileName, IniValues& ini,
                         std::vector<std::string>& notes) {
    const auto [Q, F] = columnsOf(points);
    try {
        // The grid comes from ini, so dR, Rmax and ro0 must hold their final values by now.
        rdown::RdownChoice choice = rdown::rdownFromData(Q, F, ini.dR, ini.Rmax, ini.ro0);
        // To a thousandth of an angstrom, far below any resolution, so that the INI file reads plainly.
        ini.Rdown = std::round(choice.Rdown * 1000) / 1000;
        // The note shows the rounded value, the one that goes into the INI file.
        notes.push_back(rdown::rdownNote(choice, vexo::generalText(*ini.Rdown)));
    } catch (const rdown::RdownFailure& failure) {
        // main catches ImportFailure alone, so the rule's own exception is translated here and
        // gains the file name.
        throw ImportFailure(fileName + ": --rdown auto: " + failure.what() + "; give Rdown in the INI file by hand");
    }
}

std::string weightsNote(const std::string& iniPath) {
    const vexo::IniTexts& keys = vexo::INI_KEYS;
    const vexo::IniTexts& sample = vexo::SAMPLE_INI_VALUES;
    std::string weights;
    // Positions 4 to 7 are the weights; names and values come from the same tables the INI text is
    // built from.
    for (int pair = 4; pair <= 7; ++pair) weights += (pair > 4 ? ", " : "") + keys[pair] + " " + sample[pair];
    return iniPath + " has the sample's weights (" + weights +
           "), which suit no data in particular: choose them with vexo-scan " + vexo_cli::shellQuoted(iniPath) +
           " before trusting a run";
}
