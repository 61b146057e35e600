#pragma once
// The trial methods that must give the literal trial's bits, and the lane
// instructions that each one runs with.

#include <vector>

#include "walk/pass_cache.h"

namespace vexo {

struct MethodUnderTest {
    const char* name;
    TrialMethod method;
    LaneInstructions instructions;
};

// One lane at a time, the lanes with every instruction set this processor
// has, and the trials decided from bounds with each of them.
inline std::vector<MethodUnderTest> methodsBesideTheLiteral() {
    std::vector<MethodUnderTest> methods = {{"one lane", TrialMethod::oneLane, LaneInstructions::portable},
                                            {"lanes, portable", TrialMethod::lanes, LaneInstructions::portable}};
    if (avx2Available()) methods.push_back({"lanes, AVX2", TrialMethod::lanes, LaneInstructions::avx2});
    methods.push_back({"bounds, portable", TrialMethod::bounded, LaneInstructions::portable});
    if (avx2Available()) methods.push_back({"bounds, AVX2", TrialMethod::bounded, LaneInstructions::avx2});
    if (avx512Available()) methods.push_back({"bounds, AVX-512", TrialMethod::bounded, LaneInstructions::avx512});
    return methods;
}

inline void useMethod(PassCache& cache, const MethodUnderTest& method) {
    cache.method = method.method;
    cache.instructions = method.instructions;
}

}  // namespace vexo
