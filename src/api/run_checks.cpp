#include "api/run_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "files/number_format.h"
#include "model/model_state.h"
#include "prob/moves.h"

namespace vexo {

namespace {

Report refusal(const std::string& message) { return refusalOf({message, ""}); }

// The report sets the step to 1.07 times the largest of the last changes; with
// fewer points that move, that shrinks it on average at every report until
// the walk stands still.
constexpr int32_t MIN_MOVING_POINTS = 15;

bool positive(double value) { return value > 0 && std::isfinite(value); }

bool zeroOrPositive(double value) { return value >= 0 && std::isfinite(value); }

struct Setting {
    const char* name;
    const char* what;
    double Settings::*field;
};

// A negative weight turns the walk towards ever worse fits and ends in
// values that are not numbers; so does a density, step or exponent of zero.
const Setting WEIGHTS[] = {{"lambda", "The weight", &Settings::lambda},
                           {"miu", "The weight", &Settings::miu},
                           {"gamma", "The weight", &Settings::gamma},
                           {"delta", "The weight", &Settings::delta}};
const Setting POSITIVE_SETTINGS[] = {{"kappa", "The exponent", &Settings::kappa},
                                     {"dG_start", "The step size", &Settings::dG_start},
                                     {"ro0", "The density", &Settings::ro0}};

}  // namespace

Report checkSettings(const Settings& settings) {
    if (!positive(settings.dR))
        return refusal("The R step dR = " + generalText(settings.dR) + " cannot be used: it must be positive !");
    for (const Setting& setting : POSITIVE_SETTINGS)
        if (!positive(settings.*setting.field))
            return refusal(std::string(setting.what) + " " + setting.name + " = " +
                           generalText(settings.*setting.field) + " cannot be used: it must be positive !");
    for (const Setting& setting : WEIGHTS)
        if (!zeroOrPositive(settings.*setting.field))
            return refusal(std::string(setting.what) + " " + setting.name + " = " +
                           generalText(settings.*setting.field) + " cannot be used: it must be zero or positive !");
    if (settings.NMCS < 0)
        return refusal("The number of steps NMCS = " + std::to_string(settings.NMCS) +
                       " cannot be used: it must be zero or positive !");
    return {};
}

Report checkGrid(const Calculation& calc, const std::string& gridSource) {
    const std::string grid = "the R grid of " + gridSource + " (dR = " + generalText(calc.grid.dR) +
                             ", nG = " + std::to_string(calc.grid.nG) + ")";
    if (!positive(calc.grid.dR)) return refusal("The step of " + grid + " must be positive !");
    if (calc.settings.Key_to_use_constrain == 0) {
        // Moves take points 1 .. nG-1.
        const int32_t moving = std::max(calc.grid.nG - 1, 0);
        if (moving < MIN_MOVING_POINTS)
            return refusal("A walk needs " + std::to_string(MIN_MOVING_POINTS) + " points that move, R = dR .. " +
                           "(nG - 1)*dR: " + grid + " has " + std::to_string(moving) + " !");
        return {};
    }
    // The constraint fixes points 0 .. count-1 and moves take first .. nG-1,
    // first = max(count, 1).
    const int32_t count = lowRPointCount(calc);
    const int64_t moving = int64_t{calc.grid.nG} - std::max(count, int32_t{1});
    if (count < 0 || moving < MIN_MOVING_POINTS)
        return refusal("Rdown = " + generalText(calc.settings.Rdown) + " does not fit " + grid +
                       ": the constraint must leave " + std::to_string(MIN_MOVING_POINTS) +
                       " points free to move, so Rdown must lie from -dR up to below " +
                       generalText((calc.grid.nG - MIN_MOVING_POINTS) * calc.grid.dR) + " !");
    return {};
}

}  // namespace vexo
