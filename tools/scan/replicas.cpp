#include "replicas.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "run_score.h"
#include "text_files.h"

namespace scan {

namespace {

// Unbiased by rejection, and built on the engine's raw output alone, which the
// standard fixes, so that a seed means the same draws everywhere.
std::size_t uniformIndex(std::mt19937_64& engine, std::size_t count) {
    const std::uint64_t n = count;
    const std::uint64_t threshold = (0 - n) % n;  // 2^64 mod n: the low values that would favour some indices
    for (;;) {
        std::uint64_t x = engine();
        if (x >= threshold) return static_cast<std::size_t>(x % n);
    }
}

std::vector<tables::NumberRow> finiteRows(const std::filesystem::path& path, std::size_t columns, const char* layout) {
    std::vector<tables::NumberRow> rows = readNumberRows(path);
    for (const tables::NumberRow& row : rows) {
        if (row.values.size() < columns)
            throw std::runtime_error(path.string() + ":" + std::to_string(row.line) + ": expected " + layout);
        for (std::size_t c = 0; c < columns; ++c)
            if (!std::isfinite(row.values[c]))
                throw std::runtime_error(path.string() + ":" + std::to_string(row.line) + ": a value is not finite");
    }
    return rows;
}

}  // namespace

FinalFit readFinalFit(const std::filesystem::path& path) {
    FinalFit fit;
    for (const tables::NumberRow& row : finiteRows(path, 3, "Q, Fcalc, Fcalc - Fexp")) {
        fit.Q.push_back(row.values[0]);
        fit.Fcalc.push_back(row.values[1]);
        fit.residual.push_back(row.values[2]);
    }
    return fit;
}

std::vector<double> resampledResiduals(const std::vector<double>& residuals, std::uint64_t seed, unsigned replica) {
    if (residuals.empty()) return {};
    double mean = 0;
    for (double r : residuals) mean += r;
    mean /= static_cast<double>(residuals.size());
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(replica)};
    std::mt19937_64 engine(sequence);
    std::vector<double> drawn;
    drawn.reserve(residuals.size());
    // Centred, so that the replicas scatter around the fit instead of shifting from it.
    for (std::size_t i = 0; i < residuals.size(); ++i)
        drawn.push_back(residuals[uniformIndex(engine, residuals.size())] - mean);
    return drawn;
}

std::vector<DataPoint> replicaData(const std::vector<DataPoint>& data, const FinalFit& fit,
                                   const std::vector<double>& noise) {
    if (fit.Q.size() != data.size() || noise.size() != data.size())
        throw std::runtime_error("the final fit has " + std::to_string(fit.Q.size()) + " points, the data " +
                                 std::to_string(data.size()));
    double tolerance = 0.01 * std::fabs(data[1].Q - data[0].Q);
    std::vector<DataPoint> points;
    for (std::size_t j = 0; j < data.size(); ++j) {
        if (!(std::fabs(fit.Q[j] - data[j].Q) <= tolerance))
            throw std::runtime_error("the final fit's Q " + std::to_string(fit.Q[j]) + " is not the data's " +
                                     data[j].text.substr(0, data[j].text.find(' ')));
        double F = fit.Fcalc[j] + noise[j];
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", F);
        points.push_back({data[j].Q, F, data[j].text.substr(0, data[j].text.find(' ')) + " " + text});
    }
    return points;
}

GrColumns readGrColumns(const std::filesystem::path& path) {
    GrColumns gr;
    for (const tables::NumberRow& row : finiteRows(path, 2, "R, G")) {
        gr.R.push_back(row.values[0]);
        gr.G.push_back(row.values[1]);
    }
    return gr;
}

std::vector<double> pointwiseSigma(const std::vector<std::vector<double>>& replicaG) {
    if (replicaG.size() < 2) throw std::invalid_argument("a standard deviation needs at least two replicas");
    std::size_t points = replicaG[0].size();
    for (const std::vector<double>& G : replicaG)
        if (G.size() != points) throw std::invalid_argument("replicas of different lengths");
    std::vector<double> sigma(points);
    double n = static_cast<double>(replicaG.size());
    for (std::size_t i = 0; i < points; ++i) {
        // Two passes: G is large beside its spread where the peaks are, and one
        // pass of sums of squares would cancel away the spread there.
        double mean = 0;
        for (const std::vector<double>& G : replicaG) mean += G[i];
        mean /= n;
        double squares = 0;
        for (const std::vector<double>& G : replicaG) squares += (G[i] - mean) * (G[i] - mean);
        sigma[i] = std::sqrt(squares / (n - 1));
    }
    return sigma;
}

std::string sigmaTable(const GrColumns& final, const std::vector<double>& sigma) {
    if (sigma.size() != final.R.size())
        throw std::runtime_error("final.gr has " + std::to_string(final.R.size()) + " rows, the replicas " +
                                 std::to_string(sigma.size()));
    std::string text;
    for (std::size_t i = 0; i < sigma.size(); ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%.10g     %.10g     %.6g\n", final.R[i], final.G[i], sigma[i]);
        text += line;
    }
    return text;
}

ReplicaOutcome runReplicas(const ScanPlan& plan, const std::filesystem::path& finalDir, unsigned count,
                           std::uint64_t seed, const RunnerOptions& runner) {
    ReplicaOutcome outcome;
    RunGrid grid = runGrid(plan);
    RunScore final = scoreRun(finalDir, grid, {}, plan.data.size());
    if (!final.scored) {
        std::printf("no replicas: the final run %s\n", final.reason.c_str());
        return outcome;
    }
    FinalFit fit = readFinalFit(finalDir / "final.iff");
    Ini ini = readIni(finalDir / runIniFile);
    std::filesystem::path root = plan.dir / "replicas";
    std::filesystem::remove_all(root);  // replicas of an earlier scan are not these
    std::vector<std::filesystem::path> dirs;
    for (unsigned k = 1; k <= count; ++k) {
        dirs.push_back(root / ("replica-" + std::to_string(k)));
        prepareRunDir(dirs.back(), ini, replicaData(plan.data, fit, resampledResiduals(fit.residual, seed, k)));
    }
    RunnerOptions many = runner;
    many.label = "vexo-scan replicas";
    outcome.stopped = !runAll(dirs, many);

    std::vector<std::vector<double>> replicaG;
    for (const std::filesystem::path& dir : dirs) {
        RunScore score = scoreRun(dir, grid, {}, plan.data.size());
        if (score.scored)
            replicaG.push_back(readGrColumns(dir / "final.gr").G);
        else
            std::printf("%s: %s\n", dir.filename().c_str(), score.reason.c_str());
    }
    if (replicaG.size() < 2) {
        std::printf("no %s: %zu of %u replicas finished, and the spread needs two\n", sigmaFile, replicaG.size(),
                    count);
        return outcome;
    }
    std::filesystem::path written = finalDir / sigmaFile;
    writeTextFile(written, sigmaTable(readGrColumns(finalDir / "final.gr"), pointwiseSigma(replicaG)));
    std::printf("sigma of G(R) over %zu of %u replicas (residuals of the final fit resampled, seed %llu): %s\n",
                replicaG.size(), count, static_cast<unsigned long long>(seed), written.c_str());
    outcome.written = true;
    return outcome;
}

}  // namespace scan
