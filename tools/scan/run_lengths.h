#pragma once
// A run of the scan is continued, one more NMCS accepted steps at a time, until
// its held-out score settles. Its run directory keeps the score after each
// length, so that the table can say how far it went and whether it settled.
#include <filesystem>
#include <vector>

#include "run_score.h"

namespace scan {

inline constexpr const char* lengthScoresFile = "lengths";

struct Settling {
    double tolerance = 0.02;   // largest relative change of the score between successive lengths
    int maxContinuations = 4;  // lengths after the first
};

// The held-out score after each length, empty when the run was never scored
// between lengths (a run of an emitted job runs one length).
std::vector<double> readLengthScores(const std::filesystem::path& runDir);
// Appends the score of the length just run; returns all of them.
std::vector<double> appendLengthScore(const std::filesystem::path& runDir, double score);

// Whether the last two scores differ by at most tolerance times the earlier one.
bool hasSettled(const std::vector<double>& scores, double tolerance);
// Whether a run with these scores is to be continued.
bool wantsAnotherLength(const std::vector<double>& scores, const Settling& settling);

// Sets the steps and whether the run settled from its lengths file; a run
// never scored between lengths ran one.
void noteLengths(RunScore& score, const std::filesystem::path& runDir, long long stepsPerLength, double tolerance);

}  // namespace scan
