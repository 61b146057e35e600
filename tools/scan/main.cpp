// vexo-scan: chooses the weight of the data (lambda) or of the smoothness (miu)
// of a vexo run by cross-validation over a grid of weights.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "folds.h"
#include "high_q_extension.h"
#include "noise_model.h"
#include "number_checks.h"
#include "rdown_choice.h"
#include "replicas.h"
#include "residual_checks.h"
#include "run_score.h"
#include "runner.h"
#include "scan_checks.h"
#include "scan_ini.h"
#include "scan_lock.h"
#include "scan_plan.h"
#include "scan_runs.h"
#include "scan_stop.h"
#include "scan_table.h"
#include "score_figure.h"
#include "shared_result.h"
#include "shell_words.h"
#include "text_files.h"

namespace {

using namespace scan;
using vexo_cli::shellQuoted;

// Status 1 has no name here: main returns it for an exception out of runScan, and runScan for no
// chosen weight or too few finished replicas. Scripts can tell 3 (a collection still waiting for
// runs) from 130 (runs that were stopped), so the two must stay apart.
constexpr int usageStatus = 2;
constexpr int incompleteStatus = 3;
constexpr int interruptedStatus = 130;

// These three names are looked for in the scan directory by removeChoice and written there by
// report; a file added to what report writes for a choice must be added to removeChoice too, or an
// old one outlives its choice.
constexpr const char* chosenIniFile = "chosen.ini";
constexpr const char* figureSvgFile = "scan-score.svg";
constexpr const char* figurePngFile = "scan-score.png";

// What the command line sets, with the defaults that hold without it. The parser writes straight
// into these fields; only the high-Q fields need a second step, in main, after parsing.
struct Options {
    std::string iniFile;
    // hardware_concurrency may return 0 when the number of cores cannot be told, hence the floor
    // of 1.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string weight = "lambda";
    // Used only while values is empty: weightGrid multiplies the INI's weight by these, and values
    // replaces the whole product.
    std::vector<double> factors{0.1, 0.3, 1, 3, 10, 30, 100, 300};
    std::vector<double> values;
    std::string dir;
    std::string vexo;
    bool final = false;
    unsigned replicas = 0;
    std::uint64_t replicaSeed = 1;
    bool emit = false;
    std::string collect;
    Settling settling;
    int maxExtensions = 3;
    double runTimeLimit = 0;
    bool partial = false;
    std::string rdown;
    std::string folds = "top-bands";
    double extendHighQ = 0;  // 0: none
    // The option's own text, since it takes a number or the word auto; main turns it into
    // extendHighQ and extendHighQAuto. With auto both are set, so a test of extendHighQ > 0 is
    // true for auto as well.
    std::string extendHighQText;
    bool extendHighQAuto = false;  // scan with and without, keep the lower held-out score
};

// The factor of --extend-high-q auto.
constexpr double autoHighQFactor = 1.5;

// The weights in increasing order, each once, as the runs will read them.
std::vector<std::string> weightGrid(const Options& options, double iniWeight, const std::string& key) {
    // With an INI weight of 2, the factors 0.1, 1 and 10 give 0.2, 2 and 20. Weights from --values
    // are taken as they are, and the INI's weight plays no part in them.
    std::vector<double> weights = options.values;
    if (weights.empty()) {
        // Written as a negation so that a NaN is refused along with zero and negative weights. A
        // weight of 0 would turn each multiple into 0 and leave a grid of one useless point.
        if (!(iniWeight > 0))
            throw std::runtime_error("the INI's " + key + " is " + weightText(iniWeight) +
                                     ", so its multiples are no grid; give the weights with --values");
        for (double factor : options.factors) weights.push_back(iniWeight * factor);
    }
    // Pairs of number and text, so that the order is that of the numbers: by text alone, "10"
    // would come before "3".
    std::vector<std::pair<double, std::string>> grid;
    for (double w : weights) {
        std::string text = weightText(w);
        // The number is read back from its own text, not kept from w, so that two weights that
        // differ only beyond the digits written become equal pairs and are run once. --values
        // 3,1,3 likewise gives 1 and 3.
        grid.emplace_back(std::strtod(text.c_str(), nullptr), text);
    }
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    std::vector<std::string> texts;
    for (const auto& [value, text] : grid) texts.push_back(text);
    return texts;
}

// Whether the low-R constraint is in force; any integer but 0 counts as on.
bool constraintOn(const Ini& ini) {
    try {
        return iniInteger(ini, iniKeyToUseConstrain) != 0;
    } catch (const std::exception&) {
        return true;  // vexo refuses such a value; the runs say so
    }
}

// Callers take an empty result as "no check possible": the density check and the checks of the
// final result are left out, and result.gr's header is given a NaN.
std::optional<double> ro0Of(const Ini& ini) {
    try {
        return iniNumber(ini, iniRo0);
    } catch (const std::exception&) {
        return std::nullopt;  // vexo refuses it; the runs say so
    }
}

// Where a scan's inputs came from, for result.gr's header.
struct Sources {
    // Absolute paths for a new scan, so that the header still names the files when it is read
    // elsewhere. A collection puts in the copies within its scan directory instead.
    std::string iniFile, dataFile;
    std::string rdown;  // the value of Rdown and its rule
};

// The value is quoted as the INI spells it, for example "2.2 A, from the INI file". With the
// constraint off the value is left out, as it then has no part in the runs.
std::string rdownFromIni(const Ini& ini, const std::string& whence) {
    if (!constraintOn(ini)) return "the low-R constraint is off (" + whence + ")";
    return ini.values[iniRdown] + " A, " + whence;
}

// Declared ahead of its definition because newPlan reports its decisions through it.
void say(const std::string& text);

// Makes the plan from the INI and the options. The order matters: the data and the number of
// measured points must be settled before Rdown, the fold checks and the fits of the folds, which
// all go by the measured points. runScan locks the scan directory only after this returns, so
// nothing may be written there from here.
ScanPlan newPlan(const Options& options, Sources& sources) {
    ScanPlan plan;
    std::filesystem::path iniPath = options.iniFile;
    plan.ini = readIni(iniPath);
    // The data file is named relative to the INI file, so that a scan can be
    // started from anywhere.
    std::filesystem::path dataPath = iniPath.parent_path() / plan.ini.values[iniInputFile];
    plan.data = readData(dataPath);
    // A companion file beside the data says that they already carry the form's points, and it
    // takes precedence over the option. --extend-high-q auto is refused here like a factor, since
    // main sets extendHighQ for it too; extending twice would fit the form to its own points.
    if (std::optional<physics::MeasuredPoints> measured = physics::readMeasuredPoints(dataPath.string())) {
        const std::string companion = physics::measuredPointsPath(dataPath.string());
        if (options.extendHighQ > 0)
            throw std::runtime_error("--extend-high-q: the data are extended already (" + companion +
                                     "); scan them as they are, or import them again without the extension");
        // The first `measured` points are later cut out of the data by this count, so a larger one
        // would run past their end. A count equal to the number of points passes and means that no
        // point is the form's.
        if (measured->measured > plan.data.size())
            throw std::runtime_error(companion + ": measured_points " + std::to_string(measured->measured) +
                                     " is more than the data's " + std::to_string(plan.data.size()) + " points");
        plan.measured = measured->measured;
        say("the data's points beyond the first " + std::to_string(plan.measured) + " are the first shell's form (" +
            companion + "): the folds hold out measured points only");
    } else if (options.extendHighQAuto) {
        // Where the form does not describe the data, the choice is made already.
        try {
            // Both calls that can throw come before plan is changed, so a refusal caught below
            // leaves the measured data as they were read.
            ExtendedData extended = extendedData(plan.data, iniNumber(plan.ini, iniRmax), options.extendHighQ);
            say("--extend-high-q auto: the data with " + std::to_string(extended.data.size() - extended.measured) +
                " points of the first shell's form up to " + weightText(options.extendHighQ) + " x Qmax (" +
                extended.fit + ") and without them, each scored on the measured points");
            // Moved only now, because the message above still counts the points of extended.data.
            plan.data = std::move(extended.data);
            plan.measured = extended.measured;
        } catch (const std::runtime_error& refusal) {
            say(std::string(refusal.what()) + "; --extend-high-q auto scans the measured points alone");
        }
    } else if (options.extendHighQ > 0) {
        // No catch here, unlike for auto: a factor was asked for outright, so a refused fit ends
        // the scan with main's status 1 instead of going on without the form.
        ExtendedData extended = extendedData(plan.data, iniNumber(plan.ini, iniRmax), options.extendHighQ);
        // The last point's text is the pair "Q F", so what stands before its first blank is the Q
        // that the data now reach, in the spelling of the data.
        say("--extend-high-q " + weightText(options.extendHighQ) + ": added " +
            std::to_string(extended.data.size() - extended.measured) + " points of the first shell's form up to Q " +
            extended.data.back().text.substr(0, extended.data.back().text.find(' ')) + " (" + extended.fit +
            "); the folds hold out measured points only");
        plan.data = std::move(extended.data);
        plan.measured = extended.measured;
    }
    sources.iniFile = std::filesystem::absolute(iniPath).lexically_normal().string();
    sources.dataFile = std::filesystem::absolute(dataPath).lexically_normal().string();
    // The default description, which --rdown auto replaces with the text of its own rule just
    // below.
    sources.rdown = rdownFromIni(plan.ini, "from the INI file");
    if (options.rdown == "auto") {
        // From the measured points, as vexo-import's rule sees them: the form's points are no measurement.
        sources.rdown = chooseRdown(
            plan.ini, {plan.data.begin(), plan.data.begin() + static_cast<std::ptrdiff_t>(measuredCount(plan))});
        std::printf("%s\n", sources.rdown.c_str());
    }
    // From here on the weight is known by its place in the INI; weightKey gives its name back for
    // messages.
    plan.weight = options.weight == "miu" ? iniMiu : iniLambda;
    // The INI's own weight is read even when --values makes it unneeded, so it has to be a number
    // in either case.
    plan.weightTexts = weightGrid(options, iniNumber(plan.ini, plan.weight), options.weight);
    std::string dir = options.dir.empty() ? iniPath.stem().string() + "-scan" : options.dir;
    plan.dir = std::filesystem::absolute(dir).lexically_normal();
    plan.settling = options.settling;
    // The result can be ignored because the option admits just the two names that foldings have,
    // and the default is one of them.
    foldingNamed(options.folds, plan.folding);
    // Counts measured points only, since the folds hold out no others; points of the form must not
    // make up for data that are too few.
    checkFoldable(measuredCount(plan), plan.folding);
    // A top band whose own fit is refused stops the scan before its directory is touched; auto then
    // scans the measured points alone, as where the whole data's fit is refused.
    if (const std::string refusal = refusedFoldFit(plan); !refusal.empty()) {
        // Only auto may drop the form and go on, as the choice between with and without is its to
        // make. A given factor, or data that came extended, ends here.
        if (!options.extendHighQAuto) throw std::runtime_error(refusal);
        say(refusal + "; --extend-high-q auto scans the measured points alone");
        keepMeasuredOnly(plan);
    }
    runGrid(plan);  // refuses an INI whose grid values are not numbers before anything runs
    return plan;
}

// One line per planned run, its directory's name and its seconds. A negative time stands for a run
// without one and is written as "-"; 12.3456 is written as 12.346. rows must be in the order of
// the plan's weights, since run.row indexes them.
std::string timesText(const ScanPlan& plan, const std::vector<WeightRow>& rows) {
    std::string text = "# run  seconds\n";
    for (const Run& run : plannedRuns(plan)) {
        double seconds = rows[run.row].runs[static_cast<std::size_t>(run.fold)].seconds;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "  %.3f\n", seconds);
        text += run.dir.filename().string() + (seconds < 0 ? std::string("  -\n") : std::string(buffer));
    }
    return text;
}

// The choice of an earlier scan or collection of the directory: a script
// that finds chosen.ini takes it for this one's.
void removeChoice(const ScanPlan& plan) {
    // This form of remove reports no error for a file that is not there, so a fresh directory
    // passes. A file that exists and cannot be removed stops the scan, since it would be read as
    // the new choice.
    std::error_code error;
    for (const char* file : {chosenIniFile, figureSvgFile, figurePngFile}) {
        std::filesystem::remove(plan.dir / file, error);
        if (error)
            throw std::runtime_error("cannot remove " + (plan.dir / file).string() +
                                     " of an earlier choice: " + error.message());
    }
}

// A line of the summary, wrapped to the terminal's width at its blanks; the
// paths in it stay whole, for a user to copy.
void say(const std::string& text) { std::printf("%s\n", wrapped(text, 0, 2, false).c_str()); }

// The text of a Warning carries no "warning: " of its own, because it is added here; runScan
// strips it from a text that comes with one.
void warn(const Warning& warning) { say("warning: " + warning.text); }

// What report hands on to the final run and to result.gr's header. An empty weight is the sign for
// no choice, and runScan turns it into its exit status.
struct Chosen {
    std::string weight;  // empty when none
    std::string rule;    // how it was chosen, and where it lies in the grid
    std::vector<Warning> warnings;
};

// Prints and writes the table; returns the chosen weight, empty when none or
// when choose is false.
Chosen report(const ScanPlan& plan, std::vector<WeightRow> rows, bool choose) {
    // The indices in the Choice point into rows, with -1 for none. The table and the times are
    // written in any case, so that a scan that chooses nothing can still be looked at; what
    // follows depends on the choice.
    std::string key = weightKey(plan.weight);
    Choice choice = choiceFor(plan, rows);
    if (!choose) choice.chosen = -1;  // the lowest and the differences to it are still shown
    std::fputs(formatSummary(rows, key, choice, plan.folding).c_str(), stdout);
    replaceTextFile(plan.dir / "scan-table.txt", formatTable(rows, key, choice, plan.folding));
    replaceTextFile(plan.dir / "scan-times.txt", timesText(plan, rows));
    std::printf("\n");
    say("table: " + (plan.dir / "scan-table.txt").string());
    if (!choose) {
        // Also for a collection that waits for runs: a chosen.ini left by an earlier one with
        // --partial would otherwise pass for the result of this one.
        removeChoice(plan);
        return {};
    }
    if (choice.chosen < 0) {
        removeChoice(plan);
        std::printf("no weight could be scored\n");
        return {};
    }
    // From here both chosen and lowest are used as indices, so choiceFor must set lowest whenever
    // it sets chosen.
    GridEnd lowestEnd = gridEndOf(rows, choice.lowest);
    if (lowestEnd != GridEnd::none)
        // On weak data near Qmax the scores can keep falling past the best
        // weight: on model liquids most such ends lay well above it.
        say(std::string("the lowest score lies at the ") + gridEndName(lowestEnd) +
            " end of the final grid: the scores do not settle the weight; the best may lie beyond it, or well "
            "inside it where the data near Qmax are weak");
    const std::string& chosen = rows[choice.chosen].weightText;
    std::filesystem::path chosenIni = plan.dir / chosenIniFile;
    writeIni(chosenIni, iniWithWeight(plan, chosen, "", ""));
    say("lowest score: " + key + " " + rows[choice.lowest].weightText);
    // Asked apart from the lowest score's end, because with the even-odd folds the chosen weight
    // can be another one: the lowest may lie inside the grid and the chosen at its end, or the
    // reverse.
    GridEnd chosenEnd = gridEndOf(rows, choice.chosen);
    const std::string endNote =
        chosenEnd == GridEnd::none ? "" : std::string(" (at the ") + gridEndName(chosenEnd) + " end of the grid)";
    // This wording has to follow the rule that choiceFor applies. More regularised means a smaller
    // lambda, which weighs the data, or a larger miu, which weighs the smoothness. By the even-odd
    // rule, if lambda 10 scores lowest and 3 lies 0.02 above it with a standard error of 0.03 for
    // that difference, 3 is preferred to 10.
    const std::string rule = plan.folding == Folding::topBands
                                 ? std::string("the lowest score")
                                 : std::string("the ") + (plan.weight == iniLambda ? "smallest" : "largest") +
                                       " whose difference to it is within one standard error of that difference";
    say("chosen, " + rule + ": " + key + " " + chosen + endNote + ", in " + chosenIni.string());
    std::filesystem::path svg = plan.dir / figureSvgFile, png = plan.dir / figurePngFile;
    // A figure that could not be drawn only leaves out its line; the choice and chosen.ini stand
    // without it.
    if (drawScoreFigure(rows, choice, key, plan.folding == Folding::evenOdd, svg, png))
        say("figure: " + svg.string() + ", " + png.string());
    // The same rule worded to stand alone: on the screen "it" refers to the line with the lowest
    // score just before, which result.gr's header does not have.
    const std::string headerRule =
        plan.folding == Folding::topBands
            ? std::string("the lowest score")
            : std::string("the ") + (plan.weight == iniLambda ? "smallest" : "largest") +
                  " weight whose paired difference to the lowest score is within one standard error of 0";
    // The settling warnings are returned, not printed, so that runScan can print them together
    // with those found before the runs and put them all into result.gr.
    return {chosen, headerRule + endNote, settlingChecks(rows, choice, key, plan.settling, plan.folding)};
}

struct FinalRun {
    bool finished = false;  // not stopped
    bool scored = false;    // its result files read
    std::size_t lengths = 1;
    std::filesystem::path dir;
};

FinalRun finalRun(const ScanPlan& plan, const std::string& chosen, const RunnerOptions& runner) {
    FinalRun final;
    final.dir = plan.dir / "final";
    // All of plan.data, the form's points included where there are any, whereas the scores that
    // chose the weight came from measured points alone.
    prepareRunDir(final.dir, iniWithWeight(plan, chosen, runDataFile, runTempGrFile), plan.data);
    // As long as the longer of the chosen weight's runs: the data gave no
    // held-out points to tell when the final run has settled.
    const std::size_t lengths = final.lengths = finalRunLengths(plan, chosen);
    RunnerOptions one = runner;
    one.label = "vexo-scan final run";
    // Asked after each length whether to run another. With lengths 3 the counter gives 1 < 3, 2 <
    // 3, then 3 < 3, so two continuations follow the first length. The counter belongs to a single
    // run: this runner must not be given a second directory.
    one.again = [lengths, done = std::size_t{1}](const std::filesystem::path&) mutable { return done++ < lengths; };
    final.finished = runAll({final.dir}, one);
    // No held-out points are passed, as the final run trained on everything; chi2 and noise are
    // what is used of this score.
    RunScore score = scoreRun(final.dir, runGrid(plan), {}, plan.data.size());
    std::string run = std::string("final run with ") + weightKey(plan.weight) + " " + chosen + ": ";
    if (score.scored) {
        // The steps are those asked for over all lengths: an NMCS of 100000 and 3 lengths are
        // shown as 300000.
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, "%lld accepted steps, chi2 %.4e, noise %.4e",
                      stepsPerLength(plan) * static_cast<long long>(lengths), score.chi2, score.noise);
        say(run + numbers + ", results in " + final.dir.string());
    } else {
        say(run + score.reason + " (in " + final.dir.string() + ")");
    }
    final.scored = score.scored;
    return final;
}

// Each weight brings its own leading blank, so callers end their text at the colon: "lambda with
// every run over: 1 3", or ": none" for an empty list.
std::string listed(const std::vector<std::string>& weights) {
    std::string list;
    for (const std::string& w : weights) list += " " + w;
    return list.empty() ? " none" : list;
}

// The weights of the rows that are not in missing, in grid order.
std::string weightsWithResults(const std::vector<WeightRow>& rows, const std::vector<std::string>& missing) {
    std::vector<std::string> over;
    // Compared as texts, not as numbers, which works because both lists hold the rows' own
    // weightText spellings.
    for (const WeightRow& row : rows)
        if (std::find(missing.begin(), missing.end(), row.weightText) == missing.end()) over.push_back(row.weightText);
    return listed(over);
}

std::string foldsText(Folding folding) {
    return folding == Folding::topBands
               ? "top-bands (three runs per weight, on all but the top 1/12, 2/12 and 3/12 of the points, each "
                 "predicting those it was not given)"
               : "even-odd (two runs per weight, on the even and on the odd points, each predicting the others)";
}

std::string replicasText(const Options& options, const std::optional<ReplicaOutcome>& replicas) {
    // No outcome means that the replicas never began, either because none were asked for or
    // because a stop came first; replicas that began and were stopped have an outcome and are told
    // apart further down.
    if (!replicas) return options.replicas > 0 ? "not run: the scan was stopped before them" : "none (no --replicas)";
    std::string text = std::to_string(options.replicas) +
                       " of the final run on its fit plus its noise "
                       "resampled, seed " +
                       std::to_string(options.replicaSeed);
    text += "; noise model: " + (replicas->noiseModel.empty() ? std::string("not stated") : replicas->noiseModel);
    text += "; truncation: " + (replicas->truncation.empty() ? std::string("not stated") : replicas->truncation);
    if (replicas->stopped) text += "; stopped before they all finished";
    return text;
}

// The checks of the final result, printed and returned for result.gr's header.
std::vector<Warning> checkFinal(const ScanPlan& plan, const FinalRun& final) {
    // Reads the final run's files, so it may be called only when that run was scored. Without a
    // readable ro0 none of the checks is made, the one of the low-R part included.
    std::vector<Warning> warnings;
    const std::optional<double> ro0 = ro0Of(plan.ini);
    if (!ro0) return warnings;
    if (std::optional<Warning> low = lowGCheck(readGrColumns(final.dir / "final.gr").G, plan.ini))
        warnings.push_back(*low);
    for (const Warning& sum : sumRuleChecks(readSumRules(final.dir), *ro0, plan.data)) warnings.push_back(sum);
    return warnings;
}

// Writes the file to share: a header that says how the result came about, then the final G(R) with
// its spread when there is one. It needs a scored final run and a chosen weight, and its warnings
// must be complete, since the header is written once.
void writeResult(const Options& options, const ScanPlan& plan, const Sources& sources, const Chosen& chosen,
                 const FinalRun& final, const std::optional<ReplicaOutcome>& replicas,
                 const std::vector<Warning>& warnings) {
    const std::string key = weightKey(plan.weight);
    Provenance provenance;
    provenance.program = std::string("vexo-scan ") + VEXO_VERSION;
    auto& lines = provenance.lines;
    lines.emplace_back("date", utcNow());
    lines.emplace_back("INI file", sources.iniFile);
    lines.emplace_back("data file", sources.dataFile);
    // A run can succeed without a checksum of its data in run-info.txt, and then the line is left
    // out.
    if (std::optional<std::string> checksum = runInfoChecksum(final.dir))
        lines.emplace_back("data checksum (run-info.txt)", *checksum);
    // Read from the plan after the scan, so that the weights added at the ends of the grid are
    // listed with those asked for.
    std::string grid;
    for (const std::string& weight : plan.weightTexts) grid += (grid.empty() ? "" : " ") + weight;
    lines.emplace_back("grid of " + key + " (extensions included)", grid);
    lines.emplace_back("folds", foldsText(plan.folding));
    if (measuredCount(plan) < plan.data.size())
        lines.emplace_back("beyond Qmax", "the data's points after the first " + std::to_string(measuredCount(plan)) +
                                              " of " + std::to_string(plan.data.size()) +
                                              " are the first shell's form, in the final run and never scored");
    lines.emplace_back("chosen", key + " " + chosen.weight + ", " + chosen.rule);
    lines.emplace_back("Rdown", sources.rdown);
    const long long nmcs = stepsPerLength(plan);
    lines.emplace_back("final run", "NMCS " + std::to_string(nmcs) + ", " + std::to_string(final.lengths) +
                                        (final.lengths == 1 ? " length, " : " lengths, ") +
                                        std::to_string(nmcs * static_cast<long long>(final.lengths)) +
                                        " accepted steps, in " + final.dir.string());
    lines.emplace_back("replicas", replicasText(options, replicas));
    provenance.warnings = warnings;

    // The order of the tests decides the reason given: a stop comes before written, so that a
    // spread over only a part of the replicas is never shared as the full one. sigma is read only
    // when runReplicas says that its file was written; otherwise absent explains the gap.
    std::optional<SigmaColumns> sigma;
    std::string absent = options.replicas > 0 ? "the replicas did not run" : "no --replicas";
    if (replicas && replicas->stopped)
        absent = "the replicas were stopped before they all finished";
    else if (replicas && !replicas->written)
        absent = "too few replicas finished for a spread";
    else if (replicas)
        sigma = readSigmaColumns(final.dir / sigmaFile);
    // NaN stands for a ro0 that cannot be read, as a plain double has no other way to say so;
    // sharedResultText must be able to take it.
    const double ro0 = ro0Of(plan.ini).value_or(std::nan(""));
    const std::filesystem::path path = final.dir / sharedResultFile;
    replaceTextFile(path, sharedResultText(provenance, readGrColumns(final.dir / "final.gr"),
                                           iniNumber(plan.ini, iniDR), ro0, sigma, absent));
    say("result to share: " + path.string());
}

// The stop's lines; the directory holds no chosen.ini.
int stoppedScan(const ScanPlan& plan, const std::vector<WeightRow>& rows, const std::vector<std::string>& missing,
                bool byTheScan) {
    // Both kinds of stop end here, with the same status, and differ only in the text: byTheScan is
    // true when the scan itself ended its runs, false when runs were found unfinished though the
    // scan got no signal.
    endStopForwarding();
    if (byTheScan)
        std::printf("scan stopped: the runs under way were ended, the finished ones are scored\n");
    else
        say("scan incomplete: runs were stopped or killed by a signal that the scan did not send (a batch "
            "system's stop, say); the finished ones are scored");
    std::printf("%s with every run over:%s\n", weightKey(plan.weight), weightsWithResults(rows, missing).c_str());
    std::printf("%s with runs not run or not over:%s\n", weightKey(plan.weight), listed(missing).c_str());
    // Printed directly, not through say, which would wrap a long command at its blanks; the
    // quoting keeps a path with blanks one argument when the line is pasted.
    std::printf("no weight chosen; to choose among those over:  vexo-scan --collect %s --partial\n",
                shellQuoted(plan.dir.string()).c_str());
    return interruptedStatus;
}

// The scan of the measured points alone beside that of the extended data, in
// a directory of its own within the scan's; plan becomes the one whose lowest
// held-out score, on the same measured points, is the lower. Returns false
// when the user stopped the scan.
bool chooseExtension(ScanPlan& plan, const std::vector<std::string>& grid, const RunnerOptions& runner,
                     int maxExtensions) {
    // A copy, so that plan stays as it is until the two scans have been compared; a stop in the
    // second one leaves plan untouched.
    ScanPlan plain = plan;
    keepMeasuredOnly(plain);
    // By now plan's own grid may have grown at its ends. The second scan starts from the grid that
    // was asked for and extends it by its own scores.
    plain.weightTexts = grid;
    plain.dir = plan.dir / "without-high-q";
    // Runs left by an earlier auto scan must not be scored as this one's. The directory lies
    // inside plan.dir, whose lock runScan holds, so no lock of its own is taken.
    std::filesystem::remove_all(plain.dir);
    preparePlan(plain, runner.vexo);
    std::printf("--extend-high-q auto: the scan of the measured points alone, in %s\n", plain.dir.c_str());
    std::fflush(stdout);
    if (!runExtendingGrid(plain, runner, maxExtensions)) return false;
    std::vector<WeightRow> withRows = scoreAll(plan), withoutRows = scoreAll(plain);
    const Choice with = choiceFor(plan, withRows), without = choiceFor(plain, withoutRows);
    // A scan without any score cannot be compared. plan changes only when the scan without the
    // form has a score and the one with it has none. The return is true all the same, since false
    // means a stop.
    if (with.lowest < 0 || without.lowest < 0) {
        say("--extend-high-q auto: " + std::string(with.lowest < 0 ? "with" : "without") +
            " the form no weight could be scored; keeping the scan " + (with.lowest < 0 ? "without" : "with") + " it");
        if (with.lowest < 0 && without.lowest >= 0) plan = plain;
        return true;
    }
    const double withScore = withRows[static_cast<std::size_t>(with.lowest)].score;
    const double withoutScore = withoutRows[static_cast<std::size_t>(without.lowest)].score;
    char scores[160];
    std::snprintf(scores, sizeof scores, "lowest held-out score %.4e with the form beyond Qmax, %.4e without",
                  withScore, withoutScore);
    // A tie keeps the form. For example 1.20e-3 with it against 1.25e-3 without keeps it, and
    // equal scores do too.
    const bool keep = withScore <= withoutScore;
    say(std::string("--extend-high-q auto: ") + scores + ": chosen " + (keep ? "with" : "without") + " it, in " +
        (keep ? plan.dir : plain.dir).string());
    // The other scan's table, without a choice, for a comparison by weight.
    const ScanPlan& other = keep ? plain : plan;
    // The swap is intended: when the form is kept, the table still to be written is that of the
    // scan without it, and the other way round.
    Choice unchosen = keep ? without : with;
    unchosen.chosen = -1;
    replaceTextFile(other.dir / "scan-table.txt",
                    formatTable(keep ? withoutRows : withRows, weightKey(other.weight), unchosen, other.folding));
    // Must come last: when the form is dropped, `other` refers to plan itself, and an earlier
    // assignment would send the losing table into the winner's directory. Afterwards plan.dir is
    // without-high-q, so chosen.ini and the final run go there.
    if (!keep) plan = plain;
    return true;
}

// Carries out one of three modes: a scan that runs its folds itself, --emit, which prepares them
// and returns, and --collect, which scores runs made elsewhere. The scan and the collection meet
// again at scoreAll and share the choice, the final run and the replicas. The return value is the
// exit status; errors leave as exceptions.
int runScan(const Options& options) {
    bool collecting = !options.collect.empty();
    // Every mode writes into the scan directory (the table at least), so every
    // one holds its lock; a collection takes it before it reads the plan,
    // which a scan's extensions rewrite.
    vexo::ProcessLock lock;
    if (collecting) lockScanDirectory(std::filesystem::absolute(options.collect), lock);
    Sources sources;
    ScanPlan plan = collecting ? readPlan(options.collect) : newPlan(options, sources);
    if (collecting) {
        // The copies the plan keeps: a collection knows no other.
        sources.iniFile = (plan.dir / "scan.ini").string();
        sources.dataFile = (plan.dir / "data.iff").string();
        sources.rdown = rdownFromIni(plan.ini, "from the scan's INI file");
    }
    // A collection runs nothing unless --final is given, so a --vexo that cannot be found matters
    // to it only then.
    bool needVexo = !collecting || options.final;
    RunnerOptions runner;
    // Emitted jobs may run on another machine, where the vexo given need not exist here.
    // A bare name is looked up on PATH when the job runs; a path must not depend on the run's directory.
    // Without --vexo the runs are calculations in threads of this process; run.sh still names a vexo.
    runner.inProcess = options.vexo.empty() && !options.emit;
    if (options.emit && !options.vexo.empty())
        runner.vexo = options.vexo.find('/') == std::string::npos ? std::filesystem::path(options.vexo)
                                                                  : std::filesystem::absolute(options.vexo);
    else if (runner.inProcess)
        runner.vexo = vexoForScripts();
    else if (needVexo)
        runner.vexo = findVexo(options.vexo);
    runner.jobs = options.jobs;
    // Progress is shown only when standard error is a terminal, so that it does not fill a log
    // file.
    runner.progress = isatty(STDERR_FILENO);
    runner.label = "vexo-scan";
    runner.timeLimit = options.runTimeLimit;

    // The density the data imply, before any run: a wrong ro0 or scale spoils every one of them.
    std::vector<Warning> warnings;
    if (std::optional<double> ro0 = ro0Of(plan.ini))
        if (std::optional<Warning> density = dataDensityCheck(plan.data, *ro0)) warnings.push_back(*density);

    // Stays true for a collection, which has no runs of its own to be stopped at this point.
    bool finished = true;
    if (!collecting) {
        // Before the lock and before anything is removed, so that an exception from here leaves
        // the scan directory with what an earlier scan put there.
        if (options.emit) checkJobListPaths(plan);
        // Only now, because the directory's name comes out of the plan. It must precede
        // removeChoice and preparePlan, which would otherwise change the directory under another
        // scan that is using it.
        lockScanDirectory(plan.dir, lock);
        // The runs are made afresh: what an earlier scan chose holds no more.
        removeChoice(plan);
        preparePlan(plan, runner.vexo);
        if (!options.emit)
            for (const Warning& warning : warnings) warn(warning);
        if (options.emit) {
            // The order of the returned lists matters: the one for GNU parallel is first and the
            // Slurm script second, as the commands below print them.
            std::vector<std::filesystem::path> lists = writeJobLists(plan);
            std::printf("%zu runs prepared in %s\n", plannedRuns(plan).size(), plan.dir.c_str());
            std::printf("run them with GNU parallel:  parallel < %s\n", shellQuoted(lists[0].string()).c_str());
            std::printf("or as a Slurm job array:     sbatch %s\n", shellQuoted(lists[1].string()).c_str());
            std::printf("then score them with:        vexo-scan --collect %s\n",
                        shellQuoted(plan.dir.string()).c_str());
            for (const Warning& warning : warnings) warn(warning);
            return 0;
        }
        // Standard output is buffered when it goes to a file or a pipe; without this, what was
        // said so far would not show there while the runs, which may take long, are under way.
        std::fflush(stdout);
        recordStops();
        // Kept before runExtendingGrid, which may add weights to the plan, so that chooseExtension
        // can start its second scan from the same grid.
        const std::vector<std::string> grid = plan.weightTexts;
        finished = runExtendingGrid(plan, runner, options.maxExtensions);
        // The second scan is worth its time only when the form was really added: newPlan may have
        // fallen back to the measured points after a refused fit. A stop during the first scan
        // rules it out as well.
        if (options.extendHighQAuto && measuredCount(plan) < plan.data.size() && finished && recordedStop() == 0)
            finished = chooseExtension(plan, grid, runner, options.maxExtensions);
    } else if (options.final) {
        // A collection with --final also starts runs, so it too must record a stop instead of
        // dying of it. One without --final has nothing to wind down.
        recordStops();
    }
    // A stop between the runner's calls is a stop all the same.
    const bool stopped = !finished || recordedStop() != 0;
    // Scored after a stop too, so that the table shows the runs that did finish.
    std::vector<WeightRow> rows = scoreAll(plan);
    std::vector<std::string> missing = missingWeights(rows);
    // A stopped scan chooses nothing: its choice would be among the weights
    // that happened to be over. So too when runs of it were stopped by a
    // signal that did not reach the scan. Runs of an emitted scan may still
    // be under way: a choice among the others only when asked for.
    bool choose = collecting ? missing.empty() || options.partial : !stopped && missing.empty();
    Chosen chosen = report(plan, rows, choose);
    if (collecting && !missing.empty()) {
        std::printf(
            "%s still missing (runs not run or not over):%s\n%s\n", weightKey(plan.weight), listed(missing).c_str(),
            choose ? "chosen among the others (--partial)" : "no weight chosen; --partial chooses among the others");
        // Status 3 tells a script to wait and collect again. With --partial the code goes on with
        // the choice among the weights that are over, a final run included if asked for.
        if (!choose) return incompleteStatus;
    }
    // Has to come before the test for an empty weight below: report was told not to choose, so the
    // weight is empty here as well and the status would be 1 instead of 130.
    if (!collecting && (stopped || !missing.empty())) return stoppedScan(plan, rows, missing, stopped);
    if (chosen.weight.empty()) return 1;
    for (const Warning& warning : chosen.warnings) warnings.push_back(warning);
    for (const Warning& warning : warnings) warn(warning);
    if (!options.final) return 0;
    // A stop can also arrive while the scores are reckoned and the table is written. The choice is
    // complete by then and stays in place, and only the final run is given up.
    if (recordedStop() != 0) {
        std::printf("scan stopped before the final run; the choice is in %s\n",
                    shellQuoted((plan.dir / chosenIniFile).string()).c_str());
        return interruptedStatus;
    }
    FinalRun final = finalRun(plan, chosen.weight, runner);
    // A final run that was stopped has not had all its lengths, so neither replicas nor result.gr
    // are made from it.
    if (!final.finished) return interruptedStatus;
    std::vector<Warning> finalWarnings;
    if (final.scored) finalWarnings = checkFinal(plan, final);
    for (const Warning& warning : finalWarnings) warn(warning);
    // Left empty when none are asked for or a stop came first; the last lines of this function and
    // replicasText read it that way.
    std::optional<ReplicaOutcome> replicas;
    if (options.replicas > 0 && recordedStop() == 0)
        replicas = runReplicas(plan, final.dir, options.replicas, options.replicaSeed, runner);
    // After the last runs: from here on files are only read and written, and there is nothing left
    // to pass a stop on to.
    endStopForwarding();
    if (final.scored) {
        // Already printed above; they are added now only so that the header of result.gr lists
        // them with the earlier ones.
        for (const Warning& warning : finalWarnings) warnings.push_back(warning);
        // Fits the noise model to the final run's residuals once more, because ReplicaOutcome is
        // not where this warning is read from. Without a written spread there is no band that it
        // could qualify.
        if (replicas && replicas->written) {
            // The replicas have said it; the header names it too, since the band depends on it.
            const FinalFit fit = readFinalFit(final.dir / "final.iff");
            const std::string text =
                structureWarning(residualStructure(fitNoiseModel(fit.Q, fit.residual).standardised));
            const std::string prefix = "warning: ";
            // rfind from position 0 tests whether the text begins with the prefix. "warning: x" is
            // stored as "x", in line with the other warnings, and an empty text means that there
            // is nothing to warn of.
            if (!text.empty())
                warnings.push_back(
                    {"residual-structure", text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text});
        }
        writeResult(options, plan, sources, chosen, final, replicas, warnings);
    } else {
        say("no " + std::string(sharedResultFile) + ": the final run has no result to share");
    }
    // Tested only after result.gr is written, so that a stop during or before the replicas changes
    // the exit status but does not cost the final result, whose header says what is absent.
    if (options.replicas > 0 && !replicas) {
        std::printf("scan stopped before the replicas\n");
        return interruptedStatus;
    }
    if (replicas && replicas->stopped) return interruptedStatus;
    if (replicas && !replicas->written) return 1;
    return 0;
}

}  // namespace

// Declares the options, lets CLI11 check each value and the pairs that exclude or need each other,
// then makes the checks that a single option cannot express. Wrong usage ends with status 2 before
// runScan; whatever runScan throws ends with 1.
int main(int argc, char** argv) {
    Options options;
    CLI::App app{
        "Chooses the weight lambda (or miu) of a vexo run by cross-validation: for each weight of a grid, "
        "vexo runs on folds of the data (the even and the odd Q points, or all but the top bands), and "
        "each run's final G(R) predicts the points it was not given."};
    app.set_version_flag("--version", std::string("vexo-scan ") + VEXO_VERSION);
    app.footer(
        "Exit status: 0 a weight chosen (and the final run, if asked for, ran), 1 an input that cannot be used, the "
        "scan directory in use by another vexo-scan, or no weight scored, 2 wrong usage, 3 weights still missing on "
        "--collect without --partial, 130 stopped.");
    // Not marked as required, because --collect takes its place; the test after parsing sees to it
    // that exactly one of them is given.
    app.add_option("INIFILE", options.iniFile, "the INI file of the run; its data file is named relative to it");
    app.add_option("-j,--jobs", options.jobs, "runs at once (default: the number of cores)")
        ->check(vexo_cli::positiveNumber);
    // The pointers to some options are kept only for the rules between options set further down.
    CLI::Option* weight = app.add_option("--weight", options.weight, "the weight to choose")
                              ->check(CLI::IsMember({"lambda", "miu"}))
                              ->capture_default_str();
    CLI::Option* factors =
        app.add_option("--factors", options.factors, "the grid as multiples of the INI's weight, comma-separated")
            ->delimiter(',')
            ->allow_extra_args(false)  // else a list takes the INI file after it
            ->type_name("LIST")
            ->check(vexo_cli::positiveNumber)
            ->capture_default_str();
    CLI::Option* values = app.add_option("--values", options.values, "the grid as weights, comma-separated")
                              ->delimiter(',')
                              ->allow_extra_args(false)
                              ->type_name("LIST")
                              ->check(vexo_cli::positiveNumber);
    factors->excludes(values);
    CLI::Option* dir = app.add_option("-d,--dir", options.dir, "the scan directory (default: INIFILE's name + -scan)");
    app.add_option("--vexo", options.vexo,
                   "run each run as this vexo program, a process of its own (default: the runs are calculations in "
                   "threads of vexo-scan)");
    app.add_flag("--final", options.final, "run vexo once more on all the data with the chosen weight");
    CLI::Option* folds =
        app.add_option("--folds", options.folds,
                       "even-odd: fit the even and the odd points, predict the others, and choose the most "
                       "regularised weight within one standard error of the lowest score; top-bands: fit all but "
                       "the top 1/12, 2/12 and 3/12 of the points, predict them, and choose the lowest score")
            ->check(CLI::IsMember({"even-odd", "top-bands"}))
            ->capture_default_str();
    CLI::Option* extendHighQ =
        app.add_option("--extend-high-q", options.extendHighQText,
                       "carry the data beyond Qmax to FACTOR x Qmax with the first shell's form fitted to their "
                       "top, as vexo-import --extend-high-q does; every held-out score is on measured points only "
                       "(data that vexo-import extended are recognised by their .measured file without this); "
                       "auto: scan with the form to 1.5 x Qmax and without it, and keep the lower held-out score")
            ->type_name("FACTOR|auto")
            ->check(CLI::Validator(
                [](std::string& text) {
                    // CLI11 takes an empty string as acceptance and any other as the error
                    // message: "auto" and "1.5" pass, "1" does not, since data extended to 1 x
                    // Qmax would gain nothing.
                    return text == "auto" || vexo_cli::finiteNumber(text) > 1
                               ? std::string()
                               : text + " is neither a number above 1 nor auto";
                },
                ""));
    app.add_option("--rdown", options.rdown,
                   "auto: every run with the low-R constraint, Rdown where g(R) of the direct transform rises "
                   "through 1/2 below its first peak, less pi/Qmax")
        ->check(CLI::IsMember({"auto"}));
    // At least two, since a single replica has no spread.
    app.add_option("--replicas", options.replicas,
                   "with --final: N replicas of the final run on its fit plus its noise resampled, and the "
                   "spread of their G(R) in final/final-sigma.gr")
        ->check(CLI::Range(2u, 10000u))
        ->needs("--final");
    app.add_option("--replica-seed", options.replicaSeed, "the seed of the resampled residuals")
        ->capture_default_str()
        ->needs("--replicas");
    CLI::Option* emit = app.add_flag("--emit", options.emit,
                                     "prepare the runs and write them as a job list for GNU parallel and a Slurm "
                                     "job-array script instead of running them");
    CLI::Option* collect = app.add_option("--collect", options.collect, "score the runs of the scan directory DIR")
                               ->check(CLI::ExistingDirectory);
    CLI::Option* partial = app.add_flag(
        "--partial", options.partial,
        "with --collect: choose among the weights scored so far when others are still missing (else exit 3)");
    partial->needs(collect);
    CLI::Option* tolerance =
        app.add_option("--tolerance", options.settling.tolerance,
                       "a run is continued (NMCS more accepted steps at a time) until its held-out score changes by "
                       "at most this fraction between successive lengths")
            ->check(vexo_cli::nonNegativeNumber)
            ->capture_default_str();
    CLI::Option* continuations =
        app.add_option("--continuations", options.settling.maxContinuations,
                       "the most lengths a run is continued by after its first; 0 runs each once")
            ->check(vexo_cli::nonNegativeNumber)
            ->capture_default_str();
    CLI::Option* extensions =
        app.add_option("--extensions", options.maxExtensions,
                       "the most weights added at each end of the grid while the lowest score lies at that end, "
                       "each by the ratio of the two weights at that end")
            ->check(vexo_cli::nonNegativeNumber)
            ->capture_default_str();
    app.add_option("--run-time-limit", options.runTimeLimit,
                   "seconds a run may take over all its lengths; one past it is stopped with SIGTERM and reported "
                   "(default: no limit)")
        ->check(vexo_cli::positiveNumber);
    // These settings are fixed by the plan stored in the directory, by which its runs were
    // prepared; another value at collection would not describe the runs being scored. --final,
    // --replicas and --partial remain allowed, as they concern what comes after the scoring.
    collect->excludes(emit)
        ->excludes(weight)
        ->excludes(factors)
        ->excludes(values)
        ->excludes(dir)
        ->excludes(folds)
        ->excludes(extendHighQ);
    for (CLI::Option* o : {tolerance, continuations, extensions}) collect->excludes(o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // exit prints the message and gives 0 for --help and --version. CLI11 has an error code of
        // its own for each kind of mistake, and all of them are turned into the one status for
        // wrong usage.
        return app.exit(error) == 0 ? 0 : usageStatus;
    }
    if (!options.extendHighQText.empty()) {
        options.extendHighQAuto = options.extendHighQText == "auto";
        // The validator has passed the text, so anything but auto is a number above 1 here.
        options.extendHighQ =
            options.extendHighQAuto ? autoHighQFactor : vexo_cli::finiteNumber(options.extendHighQText);
        // Refused at once, before a directory is prepared: with --emit no run is scored in this
        // process, so there would be nothing to choose by.
        if (options.extendHighQAuto && options.emit) {
            std::fprintf(stderr,
                         "vexo-scan: --extend-high-q auto chooses between two scans by their scores, which --emit "
                         "leaves to --collect; give a factor\n");
            return usageStatus;
        }
    }
    // Equal means both empty or both given, and each of these is wrong usage; one comparison
    // covers the two cases.
    if (options.collect.empty() == options.iniFile.empty()) {
        std::fprintf(stderr, "vexo-scan: give either INIFILE or --collect DIR (see --help)\n");
        return usageStatus;
    }
    try {
        // An exception unwinds runScan, and with it the lock object it holds, before the message
        // is printed.
        return runScan(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexo-scan: %s\n", e.what());
        return 1;
    }
}
