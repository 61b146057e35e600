#pragma once
// The calculation as a library: read the INI and F(Q) files into values,
// check them as the program does, reconstruct G(R), and write the program's
// result files from a result. Nothing here writes to the console or ends the
// process; a calculation holds no state outside its values, so calculations
// may run at once in several threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vexo/report.h"

namespace vexo {

// The 16 values of an INI file, named as its keys.
struct Settings {
    std::string Name_of_input_file;
    std::string Name_of_temp_GR_file;
    double dR = 0;
    double Rmax = 0;
    double lambda = 0;
    double miu = 0;
    double gamma = 0;
    double delta = 0;
    double kappa = 0;
    int32_t NMCS = 0;
    double dG_start = 0;
    double powR = 0;
    double powS = 0;
    int32_t Key_to_use_constrain = 0;
    double Rdown = 0;
    double ro0 = 0;
};

// F(Q) on the equally spaced grid Q_i = Qmin + i*dQ, i = 0..F.size()-1.
struct FqData {
    double Qmin = 0;
    double Qmax = 0;
    double dQ = 0;
    std::vector<double> F;
};

// A walk's state to continue from, as a temp G(R) file holds it: G on the
// grid R_i = i*Rmax/(G.size()-1), and the step.
struct WalkStart {
    std::vector<double> G;
    double Rmax = 0;
    double dG = 0;
};

// What a reader gives: the value, or a refusal (report.refused()) with the
// program's message and detail. Details that do not stop the run (an INI
// file's keys out of order) come with a value too.
template <class Value>
struct Reading {
    Value value{};
    Report report;
};

// The sample INI file's values.
Settings sampleSettings();
Reading<Settings> readIniFile(const std::string& path);
// Settings as an INI file that vexo and its tools read back to the same
// values, in the sample's layout (for vexo-scan, or to run vexo on them).
Report writeIniFile(const Settings& settings, const std::string& path);
Reading<FqData> readFqFile(const std::string& path);
// Data from columns, refused as the file's would be (fewer than two points,
// more than 15000, Q not increasing or not equally spaced); `source` names
// them in the messages.
Reading<FqData> fqFromColumns(const std::vector<double>& Q, const std::vector<double>& F,
                              const std::string& source = "the F(Q) columns");
// A temp G(R) file; no value and no refusal when there is no such file.
Reading<std::optional<WalkStart>> readTempGrFile(const std::string& path);

// The refusals of the program's start-up for these values, before a walk.
Report checkCalculation(const Settings& settings, const FqData& data, const std::optional<WalkStart>& start = {});

// What an observer sees of a running walk.
struct Progress {
    int64_t accepted = 0;  // accepted steps, of settings.NMCS
    int64_t passes = 0;    // trials made
    int32_t NMCS = 0;
    bool thermalising = false;
    double energy = 0;  // -ln of the current state's probability
    double chi2 = 0;    // lambda * chi2(Q) of the current state, as weighted
    double dG = 0;      // the current step
};

struct ReconstructOptions {
    // Continue from this state (a temp G(R) file's or a result's `last`)
    // instead of starting from the direct transform.
    std::optional<WalkStart> start;
    // Called from the walk's thread at most every observerInterval seconds,
    // and once at the end.
    std::function<void(const Progress&)> observer;
    double observerInterval = 0.2;
    // Set to true from anywhere: the walk ends at the end of its pass, as
    // with q, and the result is whole.
    const std::atomic<bool>* stopRequest = nullptr;
};

enum class RunEnd { refused, finished, stopped };

struct Result {
    RunEnd end = RunEnd::refused;
    // Refusals and details, as the program writes them.
    Report report;
    Settings settings;
    // R_i = i*dR, i = 0..nG, R = 0 included, as final.gr's rows.
    double dR = 0;
    std::vector<double> R;
    std::vector<double> G;        // the averaged G(R)
    std::vector<double> Gdirect;  // the direct transform of the data (start.gr)
    // Q_j, j = 0..nQ, as final.iff's rows.
    std::vector<double> Q;
    std::vector<double> F;     // the data
    std::vector<double> Ffit;  // the F(Q) of G
    WalkStart last;            // what the temp G(R) file holds
    double chi2 = 0;           // chi2(Q) of Ffit against F
    double noise = 0;
    double density = 0;
    double norm = 0;
    int64_t accepted = 0;
    int64_t passes = 0;
};

Result reconstruct(const Settings& settings, const FqData& data, const ReconstructOptions& options = {});

// The data file of a result, as run-info.txt names it.
struct DataProvenance {
    std::string file;        // the name it was read by
    std::uint64_t size = 0;  // bytes
    std::string sha256;      // 64 lower-case hexadecimal digits
    // Its Q grid as the reader takes it: Q_i = Qmin + i*dQ, i < points.
    double Qmin = 0;
    double Qmax = 0;
    double dQ = 0;
    std::int64_t points = 0;
};

// The size and SHA-256 of the data file at `path` and the grid it gives,
// refused (a message and a detail) unless it is a regular file that reads
// unchanged to the very data given: those a calculation took (`data`), or
// the Q and F columns of a result. So a checksum names only the data that
// were used.
Reading<DataProvenance> dataProvenance(const std::string& path, const FqData& data);
Reading<DataProvenance> dataProvenance(const std::string& path, const Result& result);

// What run-info.txt tells beyond the result itself.
struct RunSource {
    std::string program = "vexo library";  // the client that ran the calculation
    // No value: the data came without a file. run-info.txt then has no
    // data_file, data_size and data_sha256, and its Q grid is the result's Q
    // column.
    std::optional<DataProvenance> data;
    // How the run ended, in words; empty: from result.end ("NMCS reached",
    // "stopped on request").
    std::string end;
};

// The text of run-info.txt: `key = value` lines, the date the present time.
// Numbers are the shortest text that reads back to the same double.
std::string runInfoText(const Result& result, const RunSource& source);

// run-info.txt in `directory`, written as the other result files are; a
// refused result has none.
Report writeRunInfo(const Result& result, const RunSource& source, const std::string& directory);

// start.gr, final.gr, final.iff, the temp G(R) file named in the result's
// settings and run-info.txt, in `directory`, as the program writes them:
// each file whole or not at all. Each file that cannot be written is a
// detail. Without a source, run-info.txt names no data file.
Report writeResults(const Result& result, const std::string& directory);
Report writeResults(const Result& result, const std::string& directory, const RunSource& source);

// The state that the result's temp G(R) file holds, six digits to a number:
// continuing from it is continuing as the program does from that file.
// (`last` is the state unrounded.)
WalkStart tempGrState(const Result& result);

// The library's version, the program's.
const char* version();

}  // namespace vexo
