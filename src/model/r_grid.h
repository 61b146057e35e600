#pragma once
// The R grid of the INI file's dR and Rmax.

#include <optional>

#include "model/model_state.h"

namespace vexo {

// R_i = i*dR up to floor(Rmax/dR), or nothing when that is 15000 points or
// more, which the arrays cannot hold (dR = 0 included). A quotient with no
// int32 value gives nG = -1, a grid that the start-up refuses.
std::optional<RGrid> rGridOfSettings(const Settings& settings);

}  // namespace vexo
