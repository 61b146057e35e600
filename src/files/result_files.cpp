/*
 * Turns a Result into rows of text, one per grid point, and hands them to writeFileReplacing as a
 * callback that runs before it returns, so capturing the result by reference holds. The R tables
 * write row 0 as a literal and loop from 1, since the g(R) formula divides by the index.
 * tempGrStateOf repeats writeTempGr's content in memory, so the two must change together.
 */
#include "files/result_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/number_format.h"
#include "files/replacing_file.h"
#include "model/model_state.h"

namespace vexo {

namespace {

// 4*pi rounded once; the factors of the g(R) denominator are multiplied in
// this order in every file.
constexpr double FOUR_PI = 4 * PI;

// R is taken as i * dR, so i must be at least 1, and ro0 and dR not zero. G = 0 gives exactly 1.
// Regrouping the factors could change the last bits of the result.
double pairDistribution(const Result& result, double G, int32_t i) {
    return G / (((FOUR_PI * result.settings.ro0) * i) * result.dR) + 1;
}

// The cast comes before the subtraction, so an empty R gives -1 and the row loops do not run.
int32_t lastRIndex(const Result& result) { return static_cast<int32_t>(result.R.size()) - 1; }

}  // namespace

Report writeStartGr(const char* fileName, const Result& result) {
    return writeFileReplacing(fileName, [&result](FILE* out) {
        std::fputs("0     0     0\n", out);
        for (int32_t i = 1; i <= lastRIndex(result); ++i) {
            // Each formatGeneral call returns its own buffer by value, which lives until the
            // fprintf call is done.
            std::fprintf(out, "%s     %s     %s\n", formatGeneral(result.R[i]).text,
                         formatGeneral(result.Gdirect[i]).text,
                         formatGeneral(pairDistribution(result, result.Gdirect[i], i)).text);
        }
    });
}

Report writeFinalGr(const char* fileName, const Result& result) {
    return writeFileReplacing(fileName, [&result](FILE* out) {
        std::fputs("0     0     0      0\n", out);
        for (int32_t i = 1; i <= lastRIndex(result); ++i) {
            std::fprintf(out, "%s     %s     %s      %s\n", formatGeneral(result.R[i]).text,
                         formatGeneral(result.G[i]).text, formatGeneral(result.G[i] - result.Gdirect[i]).text,
                         formatGeneral(pairDistribution(result, result.G[i], i)).text);
        }
    });
}

Report writeFinalIff(const char* fileName, const Result& result) {
    return writeFileReplacing(fileName, [&result](FILE* out) {
        // Ffit and F are indexed by Q's length and must be at least as long.
        for (std::size_t j = 0; j < result.Q.size(); ++j) {
            std::fprintf(out, "%s     %s     %s\n", formatGeneral(result.Q[j]).text, formatGeneral(result.Ffit[j]).text,
                         formatGeneral(result.Ffit[j] - result.F[j]).text);
        }
    });
}

Report writeTempGr(const char* fileName, const Result& result) {
    return writeFileReplacing(fileName, [&result](FILE* out) {
        std::fprintf(out, "%s\n\n0     0\n", formatGeneral(result.last.dG).text);
        for (int32_t i = 1; i <= lastRIndex(result); ++i) {
            std::fprintf(out, "%s     %s\n", formatGeneral(result.R[i]).text, formatGeneral(result.last.G[i]).text);
        }
    });
}

WalkStart tempGrStateOf(const Result& result) {
    // Printing and parsing back drops the digits the file would lose: 0.123456789 becomes
    // 0.123457.
    const auto printed = [](double value) { return std::strtod(formatGeneral(value).text, nullptr); };
    WalkStart state;
    state.dG = printed(result.last.dG);
    // Needs at least one R value, for back() on an empty vector is undefined.
    state.Rmax = printed(result.R.back());
    // The first row is 0 0 whatever G(0) holds.
    state.G.push_back(0);
    for (int32_t i = 1; i <= lastRIndex(result); ++i) state.G.push_back(printed(result.last.G[i]));
    return state;
}

}  // namespace vexo
