#pragma once
// The trial methods that must give the literal trial's bits, and the lane
// instructions that each one runs with.

#include <vector>

#include "run/lane_sweep.h"
#include "run/trial_move.h"

struct MethodUnderTest {
    const char* name;
    TrialMethod method;
    LaneInstructions instructions;
};

// The tabulated trial and the lanes with every instruction set this
// processor has.
inline std::vector<MethodUnderTest> methodsBesideTheLiteral() {
    std::vector<MethodUnderTest> methods = {{"tabulated", TrialMethod::tabulated, LaneInstructions::portable},
                                            {"lanes, portable", TrialMethod::lanes, LaneInstructions::portable}};
    if (avx2Available()) methods.push_back({"lanes, AVX2", TrialMethod::lanes, LaneInstructions::avx2});
    return methods;
}

inline void useMethod(const MethodUnderTest& method) {
    useTrialMethod(method.method);
    useLaneInstructions(method.instructions);
}

// The program's own choice again, for the tests after this one.
inline void useDefaultMethod() {
    useTrialMethod(TrialMethod::lanes);
    useLaneInstructions(avx2Available() ? LaneInstructions::avx2 : LaneInstructions::portable);
}
