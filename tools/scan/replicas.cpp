/*
 * Estimates how far the noise in the data carries into the final G(R), by fitting synthetic data
 * sets the way the final run was fitted. runReplicas drives it: it scores the final run, models
 * the noise from that run's residuals, writes one directory per replica holding fitted F plus
 * drawn noise, and has them run in parallel. The spread of the finished replicas' G, joined with a
 * truncation band, becomes a table beside final.gr. Columns from different files are matched by
 * index alone, so the length and Q checks along the way keep their rows aligned.
 */
#include "replicas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "first_shell.h"
#include "formatted_number.h"
#include "high_q_extension.h"
#include "residual_checks.h"
#include "run_lengths.h"
#include "run_score.h"
#include "scan_table.h"
#include "text_files.h"

namespace scan {

namespace {

// A message line as the scan's others, wrapped for the terminal.
void say(const std::string& text) { std::printf("%s\n", wrapped(text, 0, 2, false).c_str()); }

// The shared gate for both readers, so later code can index and add values without checking them
// again. The column count is a minimum: a longer row passes, and its further values are neither
// checked nor used by the callers.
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

// The three vectors grow together, so one index means the same row in each; replicaData and the
// cut to the measured points in runReplicas rely on that.
FinalFit readFinalFit(const std::filesystem::path& path) {
    FinalFit fit;
    for (const tables::NumberRow& row : finiteRows(path, 3, "Q, Fcalc, Fcalc - Fexp")) {
        fit.Q.push_back(row.values[0]);
        fit.Fcalc.push_back(row.values[1]);
        fit.residual.push_back(row.values[2]);
    }
    return fit;
}

std::vector<DataPoint> replicaData(const std::vector<DataPoint>& data, const FinalFit& fit,
                                   const std::vector<double>& noise) {
    // The loop below reads the fit and the noise at the data's index, so both must be as long as
    // the data.
    if (fit.Q.size() != data.size() || noise.size() != data.size())
        throw std::runtime_error("the final fit has " + std::to_string(fit.Q.size()) + " points, the data " +
                                 std::to_string(data.size()));
    // One percent of the first Q step: for points at 0.50 and 0.55 the fit's Q may differ by
    // 0.0005, which allows for rounding in the written file but not for a shift by a whole point.
    double tolerance = 0.01 * std::fabs(data[1].Q - data[0].Q);
    std::vector<DataPoint> points;
    for (std::size_t j = 0; j < data.size(); ++j) {
        // Written as a negated comparison so that a NaN difference is refused too; a plain
        // "greater than" would let it through.
        if (!(std::fabs(fit.Q[j] - data[j].Q) <= tolerance))
            throw std::runtime_error("the final fit's Q " + std::to_string(fit.Q[j]) + " is not the data's " +
                                     data[j].text.substr(0, data[j].text.find(' ')));
        double F = fit.Fcalc[j] + noise[j];
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", F);
        // The Q text is everything before the first space of the data line, or the whole line if
        // it has none. It is copied rather than reformatted, so no digit of Q changes.
        points.push_back({data[j].Q, F, data[j].text.substr(0, data[j].text.find(' ')) + " " + text});
    }
    return points;
}

void extendLikeTheData(std::vector<DataPoint>& points, const std::vector<DataPoint>& data, double Rmax) {
    // Data without added points leave nothing to do, since the replica already has as many points
    // as the data.
    if (points.size() >= data.size()) return;
    std::vector<double> Q, F;
    for (const DataPoint& p : points) {
        Q.push_back(p.Q);
        F.push_back(p.F);
    }
    const physics::HighQExtension extension = physics::extendToHighQ(Q, F, Rmax, data.back().Q);
    // The extension is taken only when it fills the gap exactly. With 450 measured points of 500
    // it must hold 50 values; any other number makes the loop copy the data's own added points
    // instead.
    const bool same = extension.F.size() == data.size() - points.size();
    // The index j is a position in the full data and k one in the extension. The start is taken
    // once, before the loop makes points grow.
    for (std::size_t j = points.size(), k = 0; j < data.size(); ++j, ++k) {
        if (!same) {
            points.push_back(data[j]);
            continue;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", extension.F[k]);
        points.push_back({data[j].Q, extension.F[k], data[j].text.substr(0, data[j].text.find(' ')) + " " + text});
    }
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
    // A single replica would make the divisor n - 1 below zero in value, that is 0, and leave no
    // spread to measure.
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
        // Values 1.0, 1.2 and 1.4 have mean 1.2 and squares summing to 0.08; divided by 2 that is
        // 0.04, so sigma is 0.2.
        sigma[i] = std::sqrt(squares / (n - 1));
    }
    return sigma;
}

std::vector<double> totalBand(const std::vector<double>& sigma, const std::vector<double>& truncation) {
    if (truncation.size() != sigma.size()) throw std::invalid_argument("bands of different lengths");
    std::vector<double> total(sigma.size());
    // Noise 0.3 with truncation 0.4 gives 0.5, and a truncation of 0 leaves the noise band as it
    // is.
    for (std::size_t i = 0; i < sigma.size(); ++i) total[i] = std::hypot(sigma[i], truncation[i]);
    return total;
}

std::string sigmaTable(const GrColumns& final, const std::vector<double>& sigma, const std::vector<double>& total) {
    if (sigma.size() != final.R.size() || total.size() != final.R.size())
        throw std::runtime_error("final.gr has " + std::to_string(final.R.size()) + " rows, the replicas " +
                                 std::to_string(sigma.size()));
    std::string text;
    for (std::size_t i = 0; i < sigma.size(); ++i) {
        // A number takes at most 17 characters with %.10g and 13 with %.6g, so a line with its
        // spacing stays well within the buffer.
        char line[128];
        std::snprintf(line, sizeof line, "%.10g     %.10g     %.6g     %.6g\n", final.R[i], final.G[i], sigma[i],
                      total[i]);
        text += line;
    }
    return text;
}

// Weights are compared as text, so the chosen one must be spelled as in the plan. The count starts
// at 1 because a run without a lengths file reads as no scores yet ran one length. Runs with 2, 4
// and 3 scores give 4.
std::size_t finalRunLengths(const ScanPlan& plan, const std::string& chosen) {
    std::size_t lengths = 1;
    for (const Run& run : plannedRuns(plan))
        if (plan.weightTexts[run.row] == chosen) lengths = std::max(lengths, readLengthScores(run.dir).size());
    return lengths;
}

ReplicaOutcome runReplicas(const ScanPlan& plan, const std::filesystem::path& finalDir, unsigned count,
                           std::uint64_t seed, const RunnerOptions& runner) {
    ReplicaOutcome outcome;
    RunGrid grid = runGrid(plan);
    // Nothing is held out here: the final run is expected to have fitted every point of the plan,
    // so scoreRun checks final.iff against the full count.
    RunScore final = scoreRun(finalDir, grid, {}, plan.data.size());
    if (!final.scored) {
        std::printf("no replicas: the final run %s\n", final.reason.c_str());
        return outcome;
    }
    FinalFit fit = readFinalFit(finalDir / "final.iff");
    Ini ini = readIni(finalDir / runIniFile);
    const double Rmax = iniNumber(ini, iniRmax);
    // The measured points alone: points that the first shell's form added beyond Qmax hold no noise, and
    // the truncation is that of the measured data.
    const std::size_t measured = std::min(measuredCount(plan), fit.Q.size());
    const std::vector<DataPoint> measuredData(plan.data.begin(),
                                              plan.data.begin() + static_cast<std::ptrdiff_t>(measured));
    // The fit is cut to the same leading points as the data, because replicaData refuses a fit of
    // another length.
    FinalFit measuredFit;
    measuredFit.Q.assign(fit.Q.begin(), fit.Q.begin() + static_cast<std::ptrdiff_t>(measured));
    measuredFit.Fcalc.assign(fit.Fcalc.begin(), fit.Fcalc.begin() + static_cast<std::ptrdiff_t>(measured));
    measuredFit.residual.assign(fit.residual.begin(), fit.residual.begin() + static_cast<std::ptrdiff_t>(measured));
    const NoiseModel noise = fitNoiseModel(measuredFit.Q, measuredFit.residual);
    outcome.noiseModel = noiseKind(noise);
    const std::size_t lengths = finalRunLengths(plan, ini.values[plan.weight]);
    // On the measured data: the fit's F is what the walk made of them.
    std::vector<double> Q, Fexp;
    for (const DataPoint& p : measuredData) {
        Q.push_back(p.Q);
        Fexp.push_back(p.F);
    }
    // This one fit serves twice: for the description in the outcome and, after the replicas have
    // run, for the truncation band.
    const physics::FirstShellFit shell = physics::fitFirstShell(Q, Fexp, Rmax);
    outcome.truncation = shell.fitted ? physics::describeFit(shell)
                                      : "none, the total band is the noise band: " + physics::describeFit(shell);

    std::filesystem::path root = plan.dir / "replicas";
    std::filesystem::remove_all(root);  // replicas of an earlier scan are not these
    std::vector<std::filesystem::path> dirs;
    // The number k names the directory and also goes into the noise draw with the seed.
    for (unsigned k = 1; k <= count; ++k) {
        dirs.push_back(root / ("replica-" + std::to_string(k)));
        std::vector<DataPoint> points = replicaData(measuredData, measuredFit, resampledNoise(noise, seed, k));
        extendLikeTheData(points, plan.data, Rmax);
        // The replicas share the final run's INI; what sets them apart is their data.
        prepareRunDir(dirs.back(), ini, points);
    }
    // A copy, so the caller's options keep their own label and continuation rule. The rule set
    // here counts the lengths finished per directory: for 3 lengths it answers yes after the first
    // and second, and no after the third.
    RunnerOptions many = runner;
    many.label = "vexo-scan replicas";
    // As long as the final run, or the replicas would spread as a shorter walk does.
    many.again = [lengths, done = std::map<std::filesystem::path, std::size_t>{}](
                     const std::filesystem::path& dir) mutable { return ++done[dir] < lengths; };
    // A stop by the user does not end the function: replicas that had already finished are still
    // scored and can still yield a table.
    outcome.stopped = !runAll(dirs, many);

    std::vector<std::vector<double>> replicaG;
    for (const std::filesystem::path& dir : dirs) {
        // Scoring on the final run's grid admits just those replicas whose final.gr has the
        // expected number of rows, which gives pointwiseSigma the equal lengths it demands.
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
    GrColumns finalGr = readGrColumns(finalDir / "final.gr");
    std::vector<double> sigma = pointwiseSigma(replicaG);
    std::vector<double> total = totalBand(sigma, physics::truncationBand(shell, finalGr.R));
    std::filesystem::path written = finalDir / sigmaFile;
    // Reached only with both bands complete; sigmaTable throws before anything is written if the
    // row counts disagree.
    replaceTextFile(written, sigmaTable(finalGr, sigma, total));
    char run[160];
    std::snprintf(run, sizeof run, "the final fit's noise resampled, seed %llu; %lld accepted steps each",
                  static_cast<unsigned long long>(seed), stepsPerLength(plan) * static_cast<long long>(lengths));
    say("sigma of G(R) over " + std::to_string(replicaG.size()) + " of " + std::to_string(count) + " replicas (noise " +
        describeNoise(noise) + "; " + run + "): " + written.string());
    say(shell.fitted ? "total band (column 4): the noise and the truncation beyond Qmax " +
                           tables::formattedNumber("%.4g", shell.Qmax) + " of the first shell, " + outcome.truncation
                     : "total band (column 4) = the noise band: no first-shell fit, " + physics::describeFit(shell));
    if (std::string warning = structureWarning(residualStructure(noise.standardised)); !warning.empty()) say(warning);
    outcome.written = true;
    return outcome;
}

}  // namespace scan
