#pragma once
// The calculation that a test binary's unit tests work on, one at a time: a
// test starts with resetCalculation() and hands `calc` to the functions it
// tries. On the heap, as a calculation is too large for a stack.

#include <memory>

#include "model/model_state.h"

namespace vexo {

inline Calculation& testCalculation() {
    static const std::unique_ptr<Calculation> calculation = std::make_unique<Calculation>();
    return *calculation;
}

inline Calculation& calc = testCalculation();

inline void resetCalculation() {
    static const std::unique_ptr<const Calculation> zero = std::make_unique<const Calculation>();
    calc = *zero;
}

}  // namespace vexo
