#pragma once
// The steps from settings and data to a walk ready for its first pass, and
// from its last pass to a result. The program shows its screens between
// them; the library runs them one after the other.

#include <string>

#include "model/model_state.h"
#include "model/transforms.h"
#include "vexo/vexo.h"

namespace vexo {

// Settings, data, the INI file's R grid, the weights and the step, with the
// refusals of values that no walk can start from.
Report setUpCalculation(Calculation& calc, const Settings& settings, const FqData& data);

// A new walk starts from the direct transform of the data, on the INI grid
// (which checkGrid has passed).
void startFromDirectTransform(Calculation& calc);

// Whether a continuation goes back to the INI grid: the state's grid differs
// from it by more than 1% (relative to the state's values; NaN keeps it).
bool resolutionChanges(const Calculation& calc, const WalkStart& start);

// A walk continues from `start`, on its own grid or through its F(Q) on the
// INI grid (resolutionChanges); `source` names the state in a refusal of its
// grid.
Report continueFrom(Calculation& calc, const WalkStart& start, const std::string& source);

// The low-R constraint, F(Q) of the start state and the weights scaled to
// it: the walk is ready. The exponential's overflow lines are owed in
// calc.walk.expOverflows. With `kept`, the transform's sines stay there for
// formAverage.
Report prepareWeights(Calculation& calc, TransformSines* kept = nullptr);

// G becomes the probability-weighted average of the accumulated states and
// Fcalc its F(Q), with the sines in `kept` where they are this grid's.
void formAverage(Calculation& calc, TransformSines* kept = nullptr);

// What start.gr needs: the settings, R and the direct transform.
Result directTransformOf(const Calculation& calc, const Settings& settings);

// The result of a walk that formAverage has closed.
Result resultOf(Calculation& calc, const Settings& settings, int64_t passes, RunEnd end);

}  // namespace vexo
