#include "prob/exponential.h"

#include <cmath>

#include "model/model_state.h"

namespace vexo {

double guardedExp(Calculation& calc, double x) {
    if (x > EXP_LIMIT) noteExpOverflow(calc);
    return guardedExpWithoutLine(x);
}

double guardedExpWithoutLine(double x) {
    // Below the limit the C library's exp is finite: +inf means overflow.
    if (x > EXP_LIMIT) {
        return HUGE_VAL;
    }
    // Written as a negated comparison so that a NaN also gives 0.
    if (!(x > -EXP_LIMIT)) {
        return 0.0;
    }
    return std::exp(x);
}

void noteExpOverflow(Calculation& calc) { calc.walk.expOverflows = calc.walk.expOverflows + 1; }

}  // namespace vexo
