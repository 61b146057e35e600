#include "result_files.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>

#include "files/ini_file.h"
#include "number_table.h"
#include "plot_failure.h"
#include "regular_file.h"

namespace {

struct ColumnLayout {
    int minColumns;
    int maxColumns;
    const char* columnNames;  // for messages
    bool hasComments;
    int keptColumns = 0;  // how many are read, where more than minColumns may be there; minColumns when 0
};

// vexo's grid limit (MAX_POINTS in src/model/model_state.h): none of its result files has more rows.
constexpr int MAX_ROWS = 15000;
// A row of vexo is at most four numbers of 13 characters and their blanks, under 100 bytes, so its largest file is
// about 1.5 MB. 16 MiB leaves a reference from another program over 1 kB a row for comments and further columns,
// and is still read and held at once without concern.
constexpr std::size_t MAX_BYTES = std::size_t{16} << 20;

std::string readText(const std::filesystem::path& path) {
    try {
        return tables::readRegularFile(path, MAX_BYTES);
    } catch (const tables::FileFailure& failure) {
        throw PlotFailure(failure.what());
    }
}

std::optional<tables::NumberRow> nextRow(tables::NumberTableReader& reader, const std::string& name) {
    try {
        return reader.next();
    } catch (const tables::TableFailure& failure) {
        std::string where = name + ":" + std::to_string(failure.line) + ": ";
        if (failure.problem == tables::TableFailure::Problem::notANumber) {
            throw PlotFailure(where + "\"" + failure.fieldText + "\" is not a number");
        }
        throw PlotFailure(where + failure.what());
    }
}

// The first keptColumns columns (those beyond the first row's count empty). A point that is not finite cannot be
// drawn, and a figure without it would hide that the run went wrong, so "nan", "inf" and numbers beyond a double
// are refused. A row is checked as it is read, so that the message is about the first line that is wrong, and the
// rows stop at the bound.
std::vector<std::vector<double>> readColumns(const std::filesystem::path& path, const ColumnLayout& layout) {
    std::string name = path.string();
    std::string text = readText(path);
    tables::NumberTableReader reader(text,
                                     {.hashComments = layout.hasComments, .numbers = tables::NumberSpelling::finite});
    const int kept = std::max(layout.keptColumns, layout.minColumns);
    std::vector<std::vector<double>> columns(kept);
    int rows = 0;
    int firstRowKept = 0;
    while (std::optional<tables::NumberRow> row = nextRow(reader, name)) {
        if (rows == MAX_ROWS) {
            throw PlotFailure(name + ":" + std::to_string(row->line) + ": more than " + std::to_string(MAX_ROWS) +
                              " rows of numbers; at most " + std::to_string(MAX_ROWS) +
                              " are read, the most that vexo writes");
        }
        int count = static_cast<int>(row->values.size());
        if (count < layout.minColumns || count > layout.maxColumns) {
            throw PlotFailure(name + ":" + std::to_string(row->line) + ": " + std::to_string(count) +
                              " numbers where " + layout.columnNames + " are expected");
        }
        // A column that only some rows have is no column.
        int rowKept = std::min(count, kept);
        if (rows == 0) firstRowKept = rowKept;
        if (rowKept != firstRowKept) {
            throw PlotFailure(name + ":" + std::to_string(row->line) + ": " + std::to_string(count) +
                              " numbers where the first row has " + std::to_string(firstRowKept));
        }
        for (int c = 0; c < rowKept; ++c) columns[c].push_back(row->values[c]);
        ++rows;
    }
    if (rows < 2) throw PlotFailure(name + ": " + std::to_string(rows) + " rows of numbers; a plot needs at least 2");
    return columns;
}

bool isThere(const std::filesystem::path& path) {
    // Where the look for it fails, the read names the reason.
    std::error_code lookFailed;
    return std::filesystem::exists(path, lookFailed) || lookFailed;
}

// Six significant digits, enough to tell two values apart in a message.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A band is drawn about final.gr's G and read against it, so R and G must be final.gr's, to the digits either
// file keeps: a writer of six significant digits is off by at most 5e-6 of the largest |G|, while the G of
// another run (other data, weight or length) is off by far more somewhere.
void checkBandIsOfTheRun(const std::filesystem::path& bandPath, const std::vector<double>& R,
                         const std::vector<double>& G, const std::filesystem::path& finalPath, const RunResults& run,
                         std::vector<std::string>& warnings) {
    const std::string band = bandPath.string();
    const std::string final = finalPath.string();
    const std::string remedy = "; remove it, or make it again from this run (vexo-scan --final --replicas N)";
    if (R.size() != run.finalR.size()) {
        throw PlotFailure(band + " is not the band of " + final + ": it has " + std::to_string(R.size()) +
                          " rows of numbers and " + final + " " + std::to_string(run.finalR.size()) +
                          ", so it is of another run" + remedy);
    }
    double largestR = 0, largestG = 0;
    for (std::size_t i = 0; i < R.size(); ++i) {
        largestR = std::max(largestR, std::fabs(run.finalR[i]));
        largestG = std::max(largestG, std::fabs(run.G[i]));
    }
    for (std::size_t i = 0; i < R.size(); ++i) {
        bool sameR = std::fabs(R[i] - run.finalR[i]) <= 1e-6 * largestR;
        bool sameG = std::fabs(G[i] - run.G[i]) <= 1e-5 * largestG;
        if (!sameR || !sameG) {
            std::string what = !sameR ? "R " + shortNumber(R[i]) + " in row " + std::to_string(i + 1) + " where " +
                                            final + " has R " + shortNumber(run.finalR[i])
                                      : "G " + shortNumber(G[i]) + " at R = " + shortNumber(R[i]) + " where " + final +
                                            " has G " + shortNumber(run.G[i]);
            throw PlotFailure(band + " is not the band of " + final + ": it has " + what + ", so it is of another run" +
                              remedy);
        }
    }
    std::error_code bandError, finalError;
    auto bandTime = std::filesystem::last_write_time(bandPath, bandError);
    auto finalTime = std::filesystem::last_write_time(finalPath, finalError);
    if (!bandError && !finalError && bandTime < finalTime) {
        warnings.push_back("warning: " + band + " is older than " + final +
                           ", though its R and G are final.gr's: if final.gr was written again since, the band is "
                           "of the replicas of an earlier run" +
                           remedy);
    }
}

// run.ini, as vexo-scan and the recipes name it, or else the directory's only INI file; none where there is
// neither.
std::optional<std::filesystem::path> runIniPath(const std::filesystem::path& runDirectory,
                                                std::vector<std::string>& warnings) {
    std::filesystem::path named = runDirectory / "run.ini";
    if (isThere(named)) return named;
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runDirectory, error)) {
        if (entry.path().extension() == ".ini") found.push_back(entry.path());
    }
    if (found.size() == 1) return found.front();
    if (found.size() > 1) {
        std::sort(found.begin(), found.end());
        std::string names;
        for (const auto& path : found) names += (names.empty() ? "" : ", ") + path.filename().string();
        warnings.push_back("the figure has no title: " + runDirectory.string() + " holds no run.ini and " +
                           std::to_string(found.size()) + " other INI files (" + names +
                           "), and which one the run read is not known");
    }
    return std::nullopt;
}

// The data file that result.gr's header names, without its directory.
std::optional<std::string> sharedDataFile(const std::filesystem::path& resultPath) {
    std::ifstream in(resultPath);
    const std::string key = "# data file: ";
    for (std::string line; std::getline(in, line) && line.starts_with("#");)
        if (line.starts_with(key) && line.size() > key.size())
            return std::filesystem::path(line.substr(key.size())).filename().string();
    return std::nullopt;
}

// The title is no reason to refuse a figure: an INI file that cannot be read leaves it out, with a warning.
std::optional<RunSettings> readRunSettings(const std::filesystem::path& runDirectory,
                                           std::vector<std::string>& warnings) {
    std::optional<std::filesystem::path> path = runIniPath(runDirectory, warnings);
    if (!path) return std::nullopt;
    const std::string name = path->string();
    std::error_code error;
    // A FIFO or a device would hang the read or never end it.
    if (!std::filesystem::is_regular_file(*path, error)) {
        warnings.push_back("warning: " + name + " is not a regular file; the figure has no title");
        return std::nullopt;
    }
    vexo::Reading<vexo::Settings> reading = vexo::readIni(name.c_str());
    if (reading.report.refused()) {
        // vexo's own message, which names the file, the pair and the reason.
        std::string why;
        for (const std::string& line : reading.report.refusal)
            if (!line.empty()) why += (why.empty() ? "" : " ") + line;
        if (why.size() > 2 && why.ends_with(" !")) why.resize(why.size() - 2);
        warnings.push_back("warning: the figure has no title: " + why);
        return std::nullopt;
    }
    const vexo::Settings& settings = reading.value;
    return RunSettings{std::filesystem::path(settings.Name_of_input_file).filename().string(), settings.lambda,
                       settings.miu, settings.Key_to_use_constrain != 0, settings.Rdown};
}

}  // namespace

RunResults readRunResults(const std::filesystem::path& runDirectory, std::vector<std::string>& warnings) {
    RunResults run;
    auto start = readColumns(runDirectory / "start.gr", {3, 3, "3 (R, Gstart, g)", false});
    run.startR = std::move(start[0]);
    run.Gstart = std::move(start[1]);
    run.gStart = std::move(start[2]);
    const std::filesystem::path finalPath = runDirectory / "final.gr";
    auto final = readColumns(finalPath, {4, 4, "4 (R, G, G-Gstart, g)", false});
    run.finalR = std::move(final[0]);
    run.G = std::move(final[1]);
    run.GminusGstart = std::move(final[2]);
    run.g = std::move(final[3]);
    auto iff = readColumns(runDirectory / "final.iff", {3, 3, "3 (Q, Fcalc, Fcalc-Fexp)", false});
    run.Q = std::move(iff[0]);
    run.Fcalc = std::move(iff[1]);
    run.Fresidual = std::move(iff[2]);
    for (std::size_t j = 0; j < run.Q.size(); ++j) run.Fexp.push_back(run.Fcalc[j] - run.Fresidual[j]);

    // Both are checked against final.gr where both are there; final-sigma.gr, the band's own file, is drawn.
    auto takeBands = [&](const std::filesystem::path& path, std::vector<std::vector<double>> columns) {
        checkBandIsOfTheRun(path, columns[0], columns[1], finalPath, run, warnings);
        run.bandFile = path.filename().string();
        run.sigmaR = std::move(columns[0]);
        run.sigmaG = std::move(columns[1]);
        run.sigma = std::move(columns[2]);
        run.sigmaTotal = std::move(columns[3]);
    };
    const std::filesystem::path resultPath = runDirectory / "result.gr";
    if (isThere(resultPath))
        takeBands(resultPath,
                  readColumns(resultPath, {5, 1000, "at least 5 (R, G, sigma noise, sigma total, g)", true, 5}));
    const std::filesystem::path sigmaPath = runDirectory / "final-sigma.gr";
    if (isThere(sigmaPath))
        takeBands(sigmaPath, readColumns(sigmaPath, {3, 4, "3 or 4 (R, G, sigma noise, sigma total)", false, 4}));
    // Without a first-shell fit the scan writes the noise band as the total: one band, said to be the noise's.
    if (!run.sigmaTotal.empty() && run.sigmaTotal == run.sigma) {
        run.sigmaTotal.clear();
        run.noTruncationEstimate = true;
    }
    run.settings = readRunSettings(runDirectory, warnings);
    // In a scan's final directory run.ini names the run's copy of the data; result.gr names the data set.
    if (run.settings && isThere(resultPath))
        if (std::optional<std::string> data = sharedDataFile(resultPath)) run.settings->dataName = *data;
    return run;
}

ReferenceGr readReferenceGr(const std::filesystem::path& path) {
    // Files from other programs often carry an error column after R and G.
    auto columns = readColumns(path, {2, 1000, "at least 2 (R, G)", true});
    return {path.filename().string(), std::move(columns[0]), std::move(columns[1])};
}
