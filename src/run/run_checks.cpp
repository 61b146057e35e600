#include "run/run_checks.h"

#include <cmath>
#include <string>

#include "files/number_format.h"
#include "model/model_state.h"
#include "prob/moves.h"

namespace vexo {

namespace {

Report refusal(const std::string& message) { return refusalOf({message, ""}); }

bool positive(double value) { return value > 0 && std::isfinite(value); }

bool zeroOrPositive(double value) { return value >= 0 && std::isfinite(value); }

struct Setting {
    const char* name;
    const char* what;
    double ModelState::*field;
};

// A negative weight turns the walk towards ever worse fits and ends in
// values that are not numbers; so does a density, step or exponent of zero.
const Setting WEIGHTS[] = {{"lambda", "The weight", &ModelState::lambda},
                           {"miu", "The weight", &ModelState::miu},
                           {"gamma", "The weight", &ModelState::gamma},
                           {"delta", "The weight", &ModelState::delta}};
const Setting POSITIVE_SETTINGS[] = {{"kappa", "The exponent", &ModelState::kappa},
                                     {"dG_start", "The step size", &ModelState::dG},
                                     {"ro0", "The density", &ModelState::ro0}};

}  // namespace

Report checkSettings() {
    if (!positive(model.dR))
        return refusal("The R step dR = " + generalText(model.dR) + " cannot be used: it must be positive !");
    for (const Setting& setting : POSITIVE_SETTINGS)
        if (!positive(model.*setting.field))
            return refusal(std::string(setting.what) + " " + setting.name + " = " + generalText(model.*setting.field) +
                           " cannot be used: it must be positive !");
    for (const Setting& setting : WEIGHTS)
        if (!zeroOrPositive(model.*setting.field))
            return refusal(std::string(setting.what) + " " + setting.name + " = " + generalText(model.*setting.field) +
                           " cannot be used: it must be zero or positive !");
    if (model.NMCS < 0)
        return refusal("The number of steps NMCS = " + std::to_string(model.NMCS) +
                       " cannot be used: it must be zero or positive !");
    return {};
}

Report checkGrid(const std::string& gridSource) {
    const std::string grid =
        "the R grid of " + gridSource + " (dR = " + generalText(model.dR) + ", nG = " + std::to_string(model.nG) + ")";
    if (!positive(model.dR)) return refusal("The step of " + grid + " must be positive !");
    // Moves take points 1 .. nG-1 and a report comes every nG accepted moves.
    if (model.nG < 2) return refusal("A move needs nG of 2 or more: " + grid + " is too small !");
    if (model.Key_to_use_constrain == 0) return {};

    // The constraint fixes points 0 .. count-1 and moves take count .. nG-1;
    // count in 0 .. nG-2 leaves at least two points free.
    const int32_t count = lowRPointCount();
    if (count < 0 || count > model.nG - 2)
        return refusal("Rdown = " + generalText(model.Rdown) + " does not fit " + grid +
                       ": the constraint must leave a point free to move, so Rdown must lie from -dR up to below " +
                       generalText((model.nG - 2) * model.dR) + " !");
    return {};
}

}  // namespace vexo
