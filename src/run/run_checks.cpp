#include "run/run_checks.h"

#include <cmath>
#include <string>

#include "files/number_format.h"
#include "model/model_state.h"
#include "prob/moves.h"

namespace vexo {

namespace {

Report refusal(const std::string& message) { return refusalOf({message, ""}); }

std::string text(double value) { return formatGeneral(value).text; }

bool positive(double value) { return value > 0 && std::isfinite(value); }

}  // namespace

Report checkSettings() {
    if (!positive(model.dR))
        return refusal("The R step dR = " + text(model.dR) + " cannot be used: it must be positive !");
    if (!positive(model.kappa))
        return refusal("The exponent kappa = " + text(model.kappa) + " cannot be used: it must be positive !");
    return {};
}

Report checkGrid(const std::string& gridSource) {
    const std::string grid =
        "the R grid of " + gridSource + " (dR = " + text(model.dR) + ", nG = " + std::to_string(model.nG) + ")";
    if (!positive(model.dR)) return refusal("The step of " + grid + " must be positive !");
    // Moves take points 1 .. nG-1 and a report comes every nG accepted moves.
    if (model.nG < 2) return refusal("A move needs nG of 2 or more: " + grid + " is too small !");
    if (model.Key_to_use_constrain == 0) return {};

    // The constraint fixes points 0 .. count-1 and moves start at count + 1,
    // so count must lie in 0 .. nG-2 for any point to remain free.
    const int32_t count = lowRPointCount();
    if (count < 0 || count > model.nG - 2)
        return refusal("Rdown = " + text(model.Rdown) + " does not fit " + grid +
                       ": the constraint must leave a point free to move, so Rdown must lie from -dR up to below " +
                       text((model.nG - 2) * model.dR) + " !");
    return {};
}

}  // namespace vexo
