/*
 * Takes a calculation from checked input to the state a walk starts from, and after the walk turns
 * its sums into a Result. One Calculation is shared and changed in place: setUpCalculation fills
 * it first, then either startFromDirectTransform or continueFrom supplies G, and prepareWeights
 * opens the weighted sums. When the walk is over, formAverage must run before resultOf, which
 * copies whatever G and Fcalc then stand in the calculation. Steps that can fail return a Report,
 * and a refused one ends the sequence.
 */
#include "api/calculation_start.h"

#include <cctype>
#include <cmath>

#include "api/run_checks.h"
#include "files/number_format.h"
#include "files/temp_gr_reader.h"
#include "model/r_grid.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"

namespace vexo {

namespace {

// Bound on the relative change of dR plus that of Rmax, the two added. A state with dR 0.1 and
// Rmax 20 against INI values 0.1 and 20.3 gives 0 + 0.015, which counts as a change.
constexpr double RESOLUTION_TOLERANCE = 0.01;

Report dataRefusal(const std::string& reason) {
    return refusalOf({"The F(Q) data cannot be used: " + reason + " !", ""});
}

}  // namespace

// The grid and size refusals come before the first write, so they leave calc untouched, and the
// copy into Fexp relies on them because its loop checks no bound. The settings are checked last: a
// refusal from there leaves calc already filled.
Report setUpCalculation(Calculation& calc, const Settings& settings, const FqData& data) {
    const std::optional<RGrid> grid = rGridOfSettings(settings);
    if (!grid) return refusalOf({"Too much points for G(R) !", "", "Adjust Rmax or dR in the INI file."});
    if (data.F.size() < 2) return dataRefusal("it holds fewer than two (Q, F) pairs");
    if (data.F.size() > MAX_POINTS) return dataRefusal("it holds more than " + std::to_string(MAX_POINTS) + " pairs");
    calc.settings = settings;
    calc.grid = *grid;
    calc.data.Qmin = data.Qmin;
    calc.data.Qmax = data.Qmax;
    calc.data.dQ = data.dQ;
    calc.data.nQ = static_cast<int32_t>(data.F.size()) - 1;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) calc.data.Fexp[i] = data.F[i];
    // The density is weighed in the scale of the sum rule, so ro0 is multiplied here by the
    // divisor that resultOf takes out again.
    calc.weights = {settings.lambda, settings.miu, settings.gamma, settings.delta, DENSITY_DIVISOR * settings.ro0};
    calc.walk.dG = settings.dG_start;
    return checkSettings(settings);
}

void startFromDirectTransform(Calculation& calc) {
    transformFexpToGstart(calc);
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.G[i] = calc.walk.Gstart[i];
    // One hundredth of NMCS, rounded down: 100000 gives 1000, and anything from 0 to 99 gives 0.
    calc.walk.nTherm = static_cast<int32_t>(std::floor(static_cast<double>(calc.settings.NMCS) * 0.01));
    calc.walk.thermalising = 1;
}

namespace {

// A state that a walk can continue from: 2 to 15000 values of G, a positive
// Rmax and dG, and G and dG no larger than a temp G(R) file may hold.
Report checkWalkStart(const WalkStart& start, const std::string& source) {
    // The source name opens the sentence, so its first letter is raised; front() needs a name that
    // is not empty.
    const auto refusal = [&source](const std::string& reason) {
        std::string name = source;
        name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
        return refusalOf({name + " cannot be used: " + reason + " !", ""});
    };
    if (start.G.size() < 2) return refusal("it holds fewer than two G values");
    if (start.G.size() > MAX_POINTS) return refusal("it holds more than " + std::to_string(MAX_POINTS) + " G values");
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(start.Rmax > 0) || !std::isfinite(start.Rmax))
        return refusal("its Rmax = " + generalText(start.Rmax) + " is not positive and finite");
    const std::string bound = ", beyond what a run reaches (at most " + generalText(MAX_TEMP_GR_VALUE) + ")";
    if (!(start.dG > 0) || !std::isfinite(start.dG))
        return refusal("its step size dG = " + generalText(start.dG) + " is not positive and finite");
    if (start.dG > MAX_TEMP_GR_VALUE) return refusal("its step size dG = " + generalText(start.dG) + bound);
    for (std::size_t i = 0; i < start.G.size(); ++i) {
        const std::string value = "its G[" + std::to_string(i) + "] = " + generalText(start.G[i]);
        if (!std::isfinite(start.G[i])) return refusal(value + " is not finite");
        if (std::fabs(start.G[i]) > MAX_TEMP_GR_VALUE) return refusal(value + bound);
    }
    return {};
}

// Needs at least two values, or nG is 0 and the division fails to give a step. With 201 values and
// Rmax 20, nG is 200 and dR 0.1.
RGrid gridOf(const WalkStart& start) {
    const auto nG = static_cast<int32_t>(start.G.size()) - 1;
    return {start.Rmax / nG, start.Rmax, nG};
}

}  // namespace

bool resolutionChanges(const Calculation& calc, const WalkStart& start) {
    const RGrid file = gridOf(start);
    const double d = std::fabs(file.dR - calc.grid.dR) / file.dR + std::fabs(file.Rmax - calc.grid.Rmax) / file.Rmax;
    return d > RESOLUTION_TOLERANCE;
}

// Replaces the G, dG and grid that calc holds. Without a change of resolution the state's own grid
// stays in force, even where it differs slightly from the INI file's; with one, G is carried over
// to the INI grid.
Report continueFrom(Calculation& calc, const WalkStart& start, const std::string& source) {
    // A file's state is checked as it is read; one handed over by a caller
    // is checked here, before it reaches the arrays.
    if (Report checked = checkWalkStart(start, source); checked.refused()) return checked;
    // A continued walk skips thermalisation and goes on with the state's step instead of dG_start.
    calc.walk.nTherm = 0;
    calc.walk.thermalising = 0;
    calc.walk.dG = start.dG;
    const RGrid iniGrid = calc.grid;
    // Must be asked before calc.grid is overwritten, since it compares the state with the INI
    // grid.
    const bool changing = resolutionChanges(calc, start);
    calc.grid = gridOf(start);
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.G[i] = start.G[i];
    if (changing) {
        // The state's G(R) reaches the INI grid through its F(Q).
        computeFcalc(calc);
        // Only now may the grid change back: Fcalc had to be computed while grid and G still
        // belonged together.
        calc.grid = iniGrid;
        if (Report grid = checkGrid(calc, "the INI file"); grid.refused()) return grid;
        transformFcalcToG(calc);
    } else if (Report grid = checkGrid(calc, source); grid.refused()) {
        return grid;
    }
    // Comes last so that Gstart lies on the final grid, whose nG directTransformOf uses to copy
    // it.
    transformFexpToGstart(calc);
    return {};
}

namespace {

void computeFcalcKeeping(Calculation& calc, TransformSines* kept) {
    if (kept != nullptr)
        computeFcalc(calc, *kept);
    else
        computeFcalc(calc);
}

}  // namespace

// The constraint is applied before Fcalc is computed, so that F(Q) belongs to the constrained G.
// On a refusal the sums are left unopened.
Report prepareWeights(Calculation& calc, TransformSines* kept) {
    calc.walk.dFshow[0] = 0.1;  // keeps the S(Q) screen's bar scale defined until the first report
    if (calc.settings.Key_to_use_constrain != 0) applyLowRConstraint(calc);
    computeFcalcKeeping(calc, kept);
    Report report = normaliseWeights(calc);
    if (report.refused()) return report;
    calc.walk.noiseCur = calc.walk.noiseTrial;

    // The start state is the first member of the weighted average.
    calc.walk.Wsum = calc.walk.Pcur;
    // Gsum holds G times probability and Wsum the probabilities, so their quotient is the average:
    // G values 1 and 2 with weights 0.2 and 0.6 give 1.4 / 0.8 = 1.75.
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.Gsum[i] = calc.walk.Pcur * calc.walk.G[i];
    return report;
}

void formAverage(Calculation& calc, TransformSines* kept) {
    // A run that ended on the very pass that closed thermalisation has
    // nothing accumulated yet (Wsum is 0); the last state of the walk stands.
    if (calc.walk.Wsum != 0)
        for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.G[i] = calc.walk.Gsum[i] / calc.walk.Wsum;
    // G may just have become the average, so Fcalc is computed again to match it; resultOf takes
    // Ffit and G as a pair.
    computeFcalcKeeping(calc, kept);
}

// Needs only the grid and Gstart, not a finished walk. The end keeps its default, refused, until
// resultOf sets it.
Result directTransformOf(const Calculation& calc, const Settings& settings) {
    Result result;
    result.settings = settings;
    result.dR = calc.grid.dR;
    for (int32_t i = 0; i <= calc.grid.nG; ++i) result.R.push_back(i * calc.grid.dR);
    result.Gdirect.assign(calc.walk.Gstart, calc.walk.Gstart + calc.grid.nG + 1);
    return result;
}

Result resultOf(Calculation& calc, const Settings& settings, int64_t passes, RunEnd end) {
    Result result = directTransformOf(calc, settings);
    result.end = end;
    const int32_t nG = calc.grid.nG;
    const int32_t nQ = calc.data.nQ;
    result.G.assign(calc.walk.G, calc.walk.G + nG + 1);
    for (int32_t j = 0; j <= nQ; ++j) result.Q.push_back(j * calc.data.dQ + calc.data.Qmin);
    result.F.assign(calc.data.Fexp, calc.data.Fexp + nQ + 1);
    result.Ffit.assign(calc.walk.Fcalc, calc.walk.Fcalc + nQ + 1);
    result.last = {result.G, calc.grid.Rmax, calc.walk.dG};
    result.chi2 = chi2Q(calc);
    result.noise = totalNoise(calc);
    result.density = sumRuleQ(calc) / DENSITY_DIVISOR;
    result.norm = normOfG(calc);
    result.accepted = calc.walk.nAccepted;
    result.passes = passes;
    return result;
}

}  // namespace vexo
