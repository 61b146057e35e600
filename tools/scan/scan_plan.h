#pragma once
// A scan as a fixed set of runs: the INI and data it starts from, the weight
// it varies and the values it tries, and where each run lives. The scan
// directory holds all of it, so that runs finished elsewhere can be scored
// from the directory alone.
#include <filesystem>
#include <string>
#include <vector>

#include "folds.h"
#include "run_lengths.h"
#include "run_score.h"
#include "scan_ini.h"

namespace scan {

struct ScanPlan {
    std::filesystem::path dir;  // absolute
    Ini ini;                    // as given
    std::vector<DataPoint> data;
    IniPair weight;                        // iniLambda or iniMiu
    std::vector<std::string> weightTexts;  // the values tried, in grid order
    Settling settling;
    Folding folding = Folding::evenOdd;
    // The data's first points that were measured, the rest the first shell's
    // form beyond Qmax; 0: all of them.
    std::size_t measured = 0;
    // The top bands' training points, fitted once per fold (see trainingPoints).
    mutable std::vector<std::vector<DataPoint>> bandTraining{};
};

std::size_t measuredCount(const ScanPlan& plan);
// The plan on its measured points alone: the form's points and the folds' own fits dropped.
void keepMeasuredOnly(ScanPlan& plan);
// The refusal of the first top band whose own fit of the form is refused, empty when every band's is
// fitted (or the data are not extended).
std::string refusedFoldFit(const ScanPlan& plan);
// A fold's points as the runs take them and as they are scored (see folds.h).
const std::vector<DataPoint>& foldTraining(const ScanPlan& plan, int fold);
std::vector<DataPoint> foldHeldOut(const ScanPlan& plan, int fold);
std::size_t foldTrainingCount(const ScanPlan& plan, int fold);

// Names inside a run directory; vexo takes file names of at most 15 characters.
inline constexpr const char* runIniFile = "run.ini";
inline constexpr const char* runDataFile = "data.iff";
inline constexpr const char* runTempGrFile = "run.gr";
inline constexpr const char* runScriptFile = "run.sh";

struct Run {
    std::size_t row;  // index into weightTexts
    int fold;         // 0 .. foldCount(plan.folding) - 1
    std::filesystem::path dir;
};

// Every run of the plan, weight by weight, fold by fold.
std::vector<Run> plannedRuns(const ScanPlan& plan);
RunGrid runGrid(const ScanPlan& plan);
const char* weightKey(IniPair weight);

// Writes the plan into its directory (the INI, the data, the list of weights)
// and every run directory afresh, each with its INI, its fold of the data and a
// script that runs it with the vexo at vexoPath.
void preparePlan(const ScanPlan& plan, const std::filesystem::path& vexoPath);

// Adds a weight to the grid of a prepared plan: the plan's list of weights and
// the weight's run directories. Returns false when the weight, as the runs
// would read it, is in the grid already.
bool addWeight(ScanPlan& plan, const std::string& weightText, const std::filesystem::path& vexoPath);

// The accepted steps of one length of a run: the INI's NMCS.
long long stepsPerLength(const ScanPlan& plan);

// The plan that preparePlan wrote into dir; throws std::runtime_error.
ScanPlan readPlan(const std::filesystem::path& dir);

// The INI of the plan with the given weight and, when dataFile is not empty,
// the given data and temp G(R) file names.
Ini iniWithWeight(const ScanPlan& plan, const std::string& weightText, const std::string& dataFile,
                  const std::string& tempGrFile);

// Makes an empty run directory holding the INI and data of a run.
void prepareRunDir(const std::filesystem::path& dir, const Ini& ini, const std::vector<DataPoint>& data);

// Writes the job list for GNU parallel and the Slurm job-array script into the
// plan's directory; returns their paths. Both are read line by line and run by
// a shell, so every path in them is quoted.
std::vector<std::filesystem::path> writeJobLists(const ScanPlan& plan);

// Throws std::runtime_error when the scan directory holds a control character:
// quoting cannot keep a newline from starting a line, and so a command, of
// its own in a job list. For the jobs' own scripts quoting is enough.
void checkJobListPaths(const ScanPlan& plan);

}  // namespace scan
