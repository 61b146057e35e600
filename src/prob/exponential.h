#pragma once
#include "model/model_state.h"
// The exponential of the probability model: exactly 0 at or below
// -709.7827128933839 (where the result could only be a subnormal number) and
// for NaN, +inf above 709.7827128933839, where the line "Overflow range
// error in exp" is owed to the error console (counted in expOverflows), the
// C library's exp in between.

namespace vexo {

constexpr double EXP_LIMIT = 709.7827128933839;

double guardedExp(Calculation& calc, double x);

// guardedExp without the line, for a value made ahead of its use: +inf
// exactly where guardedExp owes the line, so that the use can owe it.
double guardedExpWithoutLine(double x);
// Owes the line that guardedExp owes for an argument above EXP_LIMIT.
void noteExpOverflow(Calculation& calc);

}  // namespace vexo
