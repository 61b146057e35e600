/*
 * Keeps a run's score history in a small text file and decides from its last two entries whether
 * the run has settled or deserves another length.
 */
#include "run_lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "text_files.h"

namespace scan {

std::vector<double> readLengthScores(const std::filesystem::path& runDir) {
    std::vector<double> scores;
    std::ifstream in(runDir / lengthScoresFile);
    for (double score; in >> score;) scores.push_back(score);
    return scores;
}

std::vector<double> appendLengthScore(const std::filesystem::path& runDir, double score) {
    std::vector<double> scores = readLengthScores(runDir);
    scores.push_back(score);
    std::string text;
    for (double s : scores) {
        char line[40];
        // Seventeen significant digits bring a double back unchanged, so rewriting the whole file
        // at each append does not alter earlier scores.
        std::snprintf(line, sizeof line, "%.17g\n", s);
        text += line;
    }
    writeTextFile(runDir / lengthScoresFile, text);
    return scores;
}

bool hasSettled(const std::vector<double>& scores, double tolerance) {
    if (scores.size() < 2) return false;
    double before = scores[scores.size() - 2], last = scores.back();
    // From 50 to 50.8 with tolerance 0.02, the change 0.8 is within 1.0: settled.
    return std::fabs(last - before) <= tolerance * std::fabs(before);
}

bool wantsAnotherLength(const std::vector<double>& scores, const Settling& settling) {
    // With maxContinuations 4, four unsettled scores still allow a fifth length; five do not.
    return !hasSettled(scores, settling.tolerance) && static_cast<int>(scores.size()) <= settling.maxContinuations;
}

void noteLengths(RunScore& score, const std::filesystem::path& runDir, long long stepsPerLength, double tolerance) {
    std::vector<double> scores = readLengthScores(runDir);
    score.steps = stepsPerLength * static_cast<long long>(std::max<std::size_t>(1, scores.size()));
    score.unsettled = scores.size() >= 2 && !hasSettled(scores, tolerance);
}

}  // namespace scan
