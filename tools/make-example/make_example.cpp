// Writes the bundled example: the F(Q) of a model liquid whose G(R) is known
// exactly, with a little seeded noise, its true G(R) on vexo's grid, and the
// INI file of the run.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/ini_layout.h"

namespace {

// Model g(R) = h(R) exp(a E(R) cos(2 pi (R - r1) / period) + b exp(-((R - r1) / c)^2)):
// h is a soft core edge, E a smooth envelope that is 1 at the first peak and
// dies out beyond it, the Gaussian sharpens the first peak. The exponential
// keeps g positive; the constants keep S(Q) = 1 + F(Q)/Q above zero.
constexpr long double pi = 3.141592653589793238462643383279502884L;
constexpr long double rho0 = 0.0213L;   // argon-like number density, 1/A^3
constexpr long double coreEdge = 3.2L;  // h = 1/2 here
constexpr long double coreSoftness = 0.1L;
constexpr long double firstPeak = 3.7L;
constexpr long double dampingLength = 1.6L;
constexpr long double period = 3.5L;
constexpr long double amplitude = 0.6L;
constexpr long double peakBoost = 0.4L;
constexpr long double peakWidth = 0.2L;

long double modelG(long double R) {
    long double h = 1 / (1 + std::exp(-(R - coreEdge) / coreSoftness));
    long double envelope = 2 / (1 + std::exp((R - firstPeak) / dampingLength));
    long double x = (R - firstPeak) / peakWidth;
    long double g =
        h * std::exp(amplitude * envelope * std::cos(2 * pi * (R - firstPeak) / period) + peakBoost * std::exp(-x * x));
    return 4 * pi * rho0 * R * (g - 1);
}

// F(Q) = integral of G(R) sin(QR) dR by the trapezoid rule on a grid much finer
// than vexo's and long enough that G has died out; G(0) = 0 drops that end.
constexpr long double fineStep = 0.001L;
constexpr int fineSteps = 30000;

std::vector<long double> fineG() {
    std::vector<long double> G(fineSteps + 1);
    for (int j = 0; j <= fineSteps; ++j) G[j] = modelG(j * fineStep);
    return G;
}

long double modelF(const std::vector<long double>& G, long double Q) {
    long double sum = 0;
    for (int j = 1; j < fineSteps; ++j) sum += G[j] * std::sin(Q * (j * fineStep));
    sum += G[fineSteps] * std::sin(Q * (fineSteps * fineStep)) / 2;
    return fineStep * sum;
}

// std::normal_distribution differs between standard libraries; the engine does
// not, so the Gaussian is formed here (Box-Muller, one value per pair of draws).
double gaussian(std::mt19937_64& engine) {
    constexpr double scale = 1.0 / 9007199254740992.0;              // 2^-53
    double u1 = (static_cast<double>(engine() >> 11) + 1) * scale;  // (0, 1]: log stays finite
    double u2 = static_cast<double>(engine() >> 11) * scale;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.141592653589793 * u2);
}

constexpr double Qmin = 0.4;
constexpr double Qstep = 0.04;
constexpr int nQpoints = 291;  // 0.4 .. 12
constexpr double noiseSigma = 0.01;
constexpr std::uint64_t noiseSeed = 20240917;

constexpr double dR = 0.05;
constexpr int nRpoints = 401;  // 0 .. 20

FILE* create(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "vexo-make-example: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return file;
}

void finish(FILE* file, const std::filesystem::path& path) {
    if (std::ferror(file) || std::fclose(file) != 0) {
        std::fprintf(stderr, "vexo-make-example: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void writeData(const std::filesystem::path& path) {
    FILE* file = create(path);
    std::mt19937_64 engine(noiseSeed);
    std::vector<long double> G = fineG();
    for (int i = 0; i < nQpoints; ++i) {
        long double Q = Qmin + static_cast<long double>(Qstep) * i;
        double F = static_cast<double>(modelF(G, Q)) + noiseSigma * gaussian(engine);
        std::fprintf(file, "%.8g %.8g\n", static_cast<double>(Q), F);
    }
    finish(file, path);
}

void writeTrueGr(const std::filesystem::path& path) {
    FILE* file = create(path);
    for (int i = 0; i < nRpoints; ++i) {
        long double R = static_cast<long double>(dR) * i;
        std::fprintf(file, "%.8g %.8g\n", static_cast<double>(R), static_cast<double>(modelG(R)));
    }
    finish(file, path);
}

void writeIni(const std::filesystem::path& path) {
    FILE* file = create(path);
    vexo::IniTexts values = vexo::SAMPLE_INI_VALUES;
    values[0] = "model.iff";
    values[1] = "model.gr";
    // The misfit weight that vexo-scan --folds even-odd chooses for these
    // data, and the length at which its runs settled: a run that shows what
    // the method gains.
    values[4] = "9000";
    values[9] = "400000";  // NMCS: a few seconds, long enough to watch
    values[13] = "1";      // the constraint on, below the core
    values[14] = "2.5";
    values[15] = "0.0213";
    std::fputs(vexo::iniInSampleLayout(values).c_str(), file);
    finish(file, path);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the model-liquid example (model.iff, true.gr, model.ini) into a directory."};
    std::filesystem::path directory = ".";
    app.add_option("directory", directory, "where to write the files (created if missing)");
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    std::filesystem::create_directories(directory, error);
    writeData(directory / "model.iff");
    writeTrueGr(directory / "true.gr");
    writeIni(directory / "model.ini");
    return 0;
}
