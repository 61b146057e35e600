#include "files/result_files.h"

#include <cstdint>
#include <cstdio>

#include "files/number_format.h"
#include "files/replacing_file.h"
#include "model/model_state.h"

namespace vexo {

namespace {

// 4*pi rounded once; the factors of the g(R) denominator are multiplied in
// this order in every file.
constexpr double FOUR_PI = 4 * PI;

double gridR(int32_t i) { return i * model.dR; }

double pairDistribution(double G, int32_t i) { return G / (((FOUR_PI * model.ro0) * i) * model.dR) + 1; }

}  // namespace

Report writeStartGr(const char* fileName) {
    return writeFileReplacing(fileName, [](FILE* out) {
        std::fputs("0     0     0\n", out);
        for (int32_t i = 1; i <= model.nG; ++i) {
            std::fprintf(out, "%s     %s     %s\n", formatGeneral(gridR(i)).text, formatGeneral(model.Gstart[i]).text,
                         formatGeneral(pairDistribution(model.Gstart[i], i)).text);
        }
    });
}

Report writeFinalGr(const char* fileName) {
    return writeFileReplacing(fileName, [](FILE* out) {
        std::fputs("0     0     0      0\n", out);
        for (int32_t i = 1; i <= model.nG; ++i) {
            std::fprintf(out, "%s     %s     %s      %s\n", formatGeneral(gridR(i)).text,
                         formatGeneral(model.G[i]).text, formatGeneral(model.G[i] - model.Gstart[i]).text,
                         formatGeneral(pairDistribution(model.G[i], i)).text);
        }
    });
}

Report writeFinalIff(const char* fileName) {
    return writeFileReplacing(fileName, [](FILE* out) {
        for (int32_t j = 0; j <= model.nQ; ++j) {
            std::fprintf(out, "%s     %s     %s\n", formatGeneral(j * model.dQ + model.Qmin).text,
                         formatGeneral(model.Fcalc[j]).text, formatGeneral(model.Fcalc[j] - model.Fexp[j]).text);
        }
    });
}

Report writeTempGr(const char* fileName) {
    return writeFileReplacing(fileName, [](FILE* out) {
        std::fprintf(out, "%s\n\n0     0\n", formatGeneral(model.dG).text);
        for (int32_t i = 1; i <= model.nG; ++i) {
            std::fprintf(out, "%s     %s\n", formatGeneral(gridR(i)).text, formatGeneral(model.G[i]).text);
        }
    });
}

}  // namespace vexo
