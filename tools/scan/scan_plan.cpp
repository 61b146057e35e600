/*
 * Turns a scan plan into files on disk and reads it back: the INI, data and plan file of the scan,
 * a directory for each run, and job lists for running them elsewhere. plannedRuns is the one
 * source of the runs' order and directories, on which preparing, adding a weight and the job lists
 * all rely. The training points of the folds are worked out on first use and kept in the plan, so
 * changed data need that store emptied.
 */
#include "scan_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "shell_words.h"
#include "text_files.h"

namespace scan {

using vexo_cli::shellQuoted;

namespace {

// Files of the scan directory.
constexpr const char* planFile = "scan-plan.txt";
constexpr const char* planIniFile = "scan.ini";
constexpr const char* planDataFile = "data.iff";
constexpr const char* jobListFile = "jobs.txt";
constexpr const char* slurmFile = "jobs.slurm";

// The text with every control character spelled out, for a message.
std::string printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        // The cast keeps bytes of 0x80 and above, such as those of UTF-8 letters, from counting as
        // negative and so as control characters. A newline is shown as \x0a.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            shown += c;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
        shown += escape;
    }
    return shown;
}

// The same steps as a local run, for a run started by hand, by GNU parallel or
// by Slurm: a clean start (a temp G(R) file left over would be continued),
// stdin from /dev/null, and the exit status written last.
std::string runScript(const std::filesystem::path& vexoPath) {
    // The cd lets the bare file names work from wherever the script is called. $? is saved right
    // after vexo, because the commands that work out the run time would replace it.
    return std::string(
               "#!/bin/sh\n"
               "# One run of a vexo scan, in this directory and unattended.\n"
               "cd \"$(dirname \"$0\")\" || exit 1\n"
               "rm -f ") +
           runTempGrFile + " start.gr final.gr final.iff " + exitStatusFile + " " + runTimeFile +
           "\n"
           "start=$(date +%s.%N)\n" +
           shellQuoted(vexoPath.string()) + " " + runIniFile + " </dev/null >" + stdoutFile + " 2>" + stderrFile +
           "\n"
           "status=$?\n"
           "echo \"$start $(date +%s.%N)\" | awk '{ printf \"%.3f\\n\", $2 - $1 }' >" +
           runTimeFile +
           "\n"
           "echo $status >" +
           exitStatusFile + "\n";
}

}  // namespace

std::size_t measuredCount(const ScanPlan& plan) {
    // A measured count of 0 means that all points were measured. With 500 points, 400 gives 400
    // and 0 gives 500.
    return plan.measured == 0 ? plan.data.size() : std::min(plan.measured, plan.data.size());
}

void keepMeasuredOnly(ScanPlan& plan) {
    // The order matters: measuredCount needs the old count, so the cut comes before the reset. The
    // stored training points were made from the longer data and must go too.
    plan.data.resize(measuredCount(plan));
    plan.measured = 0;
    plan.bandTraining.clear();
}

std::string refusedFoldFit(const ScanPlan& plan) {
    // Data without an extension are not tried here, and an empty answer means no refusal.
    if (measuredCount(plan) == plan.data.size()) return {};
    try {
        // Tries each fold for the sake of its exception. The points made on the way stay in the
        // plan, so foldTraining need not make them again.
        for (int fold = 0; fold < foldCount(plan.folding); ++fold) foldTraining(plan, fold);
    } catch (const std::runtime_error& refusal) {
        return refusal.what();
    }
    return {};
}

const std::vector<DataPoint>& foldTraining(const ScanPlan& plan, int fold) {
    const std::size_t count = static_cast<std::size_t>(foldCount(plan.folding));
    // Another number of folds starts the store afresh, which also ends the references handed out
    // before.
    if (plan.bandTraining.size() != count) plan.bandTraining.assign(count, {});
    std::vector<DataPoint>& points = plan.bandTraining[static_cast<std::size_t>(fold)];
    // Empty stands for not yet made. A stored fold is not checked against the data, Rmax or kind
    // of folding again, so whoever changes those must clear bandTraining.
    if (points.empty())
        points = trainingPoints(plan.data, measuredCount(plan), iniNumber(plan.ini, iniRmax), plan.folding, fold);
    return points;
}

std::vector<DataPoint> foldHeldOut(const ScanPlan& plan, int fold) {
    return heldOutPoints(plan.data, measuredCount(plan), plan.folding, fold);
}

std::size_t foldTrainingCount(const ScanPlan& plan, int fold) {
    return trainingCount(plan.data, measuredCount(plan), plan.folding, fold);
}

// The name goes into directory names and the plan file, and readPlan accepts just these two.
const char* weightKey(IniPair weight) { return weight == iniMiu ? "miu" : "lambda"; }

// Runs go weight by weight, with the folds of each together. The directory is named by the
// weight's text and not its row number, so a weight inserted later leaves the other directories'
// names as they are.
std::vector<Run> plannedRuns(const ScanPlan& plan) {
    std::vector<Run> runs;
    for (std::size_t row = 0; row < plan.weightTexts.size(); ++row)
        for (int fold = 0; fold < foldCount(plan.folding); ++fold)
            runs.push_back({row, fold,
                            plan.dir / "runs" /
                                (std::string(weightKey(plan.weight)) + "-" + plan.weightTexts[row] + "-" +
                                 foldName(plan.folding, fold))});
    return runs;
}

RunGrid runGrid(const ScanPlan& plan) {
    double dR = iniNumber(plan.ini, iniDR);
    double Rmax = iniNumber(plan.ini, iniRmax);
    // The count is of whole steps that fit: Rmax 20 and dR 0.03 give 666, ending at R = 19.98.
    return {dR, static_cast<int>(std::floor(Rmax / dR)), iniNumber(plan.ini, iniPowS)};
}

Ini iniWithWeight(const ScanPlan& plan, const std::string& weightText, const std::string& dataFile,
                  const std::string& tempGrFile) {
    Ini ini = plan.ini;
    ini.values[plan.weight] = weightText;
    // An empty dataFile keeps both file names of the plan's INI; tempGrFile is then ignored.
    if (!dataFile.empty()) {
        ini.values[iniInputFile] = dataFile;
        ini.values[iniTempGrFile] = tempGrFile;
    }
    return ini;
}

void prepareRunDir(const std::filesystem::path& dir, const Ini& ini, const std::vector<DataPoint>& data) {
    // Deletes whatever an earlier run left here, results included, so that nothing old is
    // continued or scored.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    writeIni(dir / runIniFile, ini);
    writeData(dir / runDataFile, data);
}

namespace {

// The words must stand in the order in which readPlan takes them. The line "measured" comes last
// and only for extended data; without it the count reads back as 0.
void writePlanFile(const ScanPlan& plan) {
    std::string list = std::string("weight ") + weightKey(plan.weight) + "\nvalues";
    for (const std::string& text : plan.weightTexts) list += " " + text;
    list += "\ntolerance " + weightText(plan.settling.tolerance) + "\ncontinuations " +
            std::to_string(plan.settling.maxContinuations) + "\nfolding " + foldingName(plan.folding) + "\n";
    if (measuredCount(plan) < plan.data.size()) list += "measured " + std::to_string(plan.measured) + "\n";
    writeTextFile(plan.dir / planFile, list);
}

void prepareRun(const ScanPlan& plan, const Run& run, const std::filesystem::path& vexoPath) {
    // The INI gets bare file names, which hold because the run script first changes to its own
    // directory.
    prepareRunDir(run.dir, iniWithWeight(plan, plan.weightTexts[run.row], runDataFile, runTempGrFile),
                  foldTraining(plan, run.fold));
    writeTextFile(run.dir / runScriptFile, runScript(vexoPath));
}

}  // namespace

void preparePlan(const ScanPlan& plan, const std::filesystem::path& vexoPath) {
    std::filesystem::create_directories(plan.dir);
    writeIni(plan.dir / planIniFile, plan.ini);
    writeData(plan.dir / planDataFile, plan.data);
    writePlanFile(plan);
    // Each run directory is emptied first, so calling this on a scan with results discards them.
    for (const Run& run : plannedRuns(plan)) prepareRun(plan, run, vexoPath);
}

bool addWeight(ScanPlan& plan, const std::string& weightText, const std::filesystem::path& vexoPath) {
    // Weights are compared as numbers, not texts: "0.10" counts as a repeat of "0.1" and is
    // refused. The search for the place relies on the list being in ascending order.
    double weight = std::strtod(weightText.c_str(), nullptr);
    auto at = plan.weightTexts.begin();
    while (at != plan.weightTexts.end() && std::strtod(at->c_str(), nullptr) < weight) ++at;
    if (at != plan.weightTexts.end() && std::strtod(at->c_str(), nullptr) == weight) return false;
    // Taken before the insertion, which invalidates the iterator. Adding 0.2 to 0.1 and 0.3 gives
    // row 1 and moves 0.3 to row 2, so row numbers held by a caller shift.
    std::size_t row = static_cast<std::size_t>(at - plan.weightTexts.begin());
    plan.weightTexts.insert(at, weightText);
    writePlanFile(plan);
    // Only the new weight's runs are prepared; preparing the others would delete their results.
    for (const Run& run : plannedRuns(plan))
        if (run.row == row) prepareRun(plan, run, vexoPath);
    return true;
}

long long stepsPerLength(const ScanPlan& plan) { return iniInteger(plan.ini, iniNMCS); }

ScanPlan readPlan(const std::filesystem::path& dir) {
    ScanPlan plan;
    // Made absolute so that the run paths built from it hold from any working directory.
    plan.dir = std::filesystem::absolute(dir);
    plan.ini = readIni(plan.dir / planIniFile);
    // Read before the list, whose measured count is checked against the number of points.
    plan.data = readData(plan.dir / planDataFile);
    std::istringstream list(readTextFile(plan.dir / planFile));
    std::string word, key;
    if (!(list >> word >> key) || word != "weight" || (key != "lambda" && key != "miu") || !(list >> word) ||
        word != "values")
        throw std::runtime_error((plan.dir / planFile).string() + ": not a scan plan");
    plan.weight = key == "miu" ? iniMiu : iniLambda;
    while (list >> word && word != "tolerance") plan.weightTexts.push_back(word);
    // Reached at the word "tolerance" or at the end of the list; in the latter case the settling
    // values keep their defaults.
    if (word == "tolerance" && !(list >> plan.settling.tolerance >> word >> plan.settling.maxContinuations))
        throw std::runtime_error((plan.dir / planFile).string() + ": not a scan plan");
    // A plan written before the top bands holds no folding: it is even-odd.
    if (list >> word && (word != "folding" || !(list >> key) || !foldingNamed(key, plan.folding)))
        throw std::runtime_error((plan.dir / planFile).string() + ": not a scan plan");
    // Data extended beyond Qmax say how many of their points were measured.
    if (list >> word &&
        (word != "measured" || !(list >> plan.measured) || plan.measured < 1 || plan.measured > plan.data.size()))
        throw std::runtime_error((plan.dir / planFile).string() + ": not a scan plan");
    return plan;
}

void checkJobListPaths(const ScanPlan& plan) {
    // A job is one line of the list, found by its number, so a newline in the path would split a
    // job and shift those after it. Shell quoting does not prevent that.
    const std::string dir = plan.dir.string();
    for (char c : dir)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw std::runtime_error("the scan directory " + printable(dir) +
                                     " holds a control character, which a job list cannot hold; choose another");
}

std::vector<std::filesystem::path> writeJobLists(const ScanPlan& plan) {
    checkJobListPaths(plan);
    std::vector<Run> runs = plannedRuns(plan);
    std::string jobs;
    for (const Run& run : runs) jobs += "sh " + shellQuoted((run.dir / runScriptFile).string()) + "\n";
    std::filesystem::path jobList = plan.dir / jobListFile;
    writeTextFile(jobList, jobs);

    std::filesystem::path slurm = plan.dir / slurmFile;
    // Array task k runs line k of the job list: sed counts lines from 1, as the array does, and 4
    // weights with 2 folds give 1-8. The eval is needed for the quotes around the path in that
    // line to be read as quotes.
    writeTextFile(slurm,
                  "#!/bin/sh\n"
                  "# The runs of a vexo scan as a Slurm job array, one run per task:\n"
                  "#   sbatch " +
                      shellQuoted(slurm.string()) +
                      "\n"
                      "# then score them with: vexo-scan --collect " +
                      shellQuoted(plan.dir.string()) +
                      "\n"
                      "#SBATCH --job-name=vexo-scan\n"
                      "#SBATCH --array=1-" +
                      std::to_string(runs.size()) +
                      "\n"
                      "#SBATCH --ntasks=1\n"
                      "eval \"$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" " +
                      shellQuoted(jobList.string()) + ")\"\n");
    return {jobList, slurm};
}

}  // namespace scan
