#pragma once
// The temp G(R) file that an earlier invocation left, read back to continue.

#include <optional>

#include "vexo/vexo.h"

namespace vexo {

// Far beyond any G(R) of a glass or a liquid, and far enough below what a
// double holds that the energy's sums cannot overflow: a noise window is at
// most 64 |G| and a point of Fcalc at most 15000 dR |G|, and their squares
// summed over 15000 points stay below 1e213 for |G| <= 1e100, which leaves a
// factor of 1e95 to DBL_MAX for the weights, dR / Q and the data. The step
// dG is held to it as well, since a move changes G by as much as dG.
inline constexpr double MAX_TEMP_GR_VALUE = 1e100;

// dG and G on the file's grid. Nothing, and no refusal, when there is no
// such file. A file that is there but cannot be used is refused: one that
// cannot be opened or read (the reason a detail) or is not a regular file, a
// token that is not a number, more than 15000 pairs or fewer than two, a last
// R without its G, a dG that is not positive and finite, an R column that
// does not run from 0 in equal steps, a G that is not finite, and a G or dG
// above 1e100 in size, which no run reaches.
Reading<std::optional<WalkStart>> readTempGr(const char* fileName);

}  // namespace vexo
