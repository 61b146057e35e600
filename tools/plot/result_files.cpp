#include "result_files.h"

#include <cstddef>
#include <optional>

#include "number_table.h"
#include "plot_failure.h"
#include "regular_file.h"

namespace {

struct ColumnLayout {
    int minColumns;
    int maxColumns;
    const char* columnNames;  // for messages
    bool hasComments;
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

// The first minColumns columns. A point that is not finite cannot be drawn, and a figure without it would hide
// that the run went wrong, so "nan", "inf" and numbers beyond a double are refused. A row is checked as it is
// read, so that the message is about the first line that is wrong, and the rows stop at the bound.
std::vector<std::vector<double>> readColumns(const std::filesystem::path& path, const ColumnLayout& layout) {
    std::string name = path.string();
    std::string text = readText(path);
    tables::NumberTableReader reader(text,
                                     {.hashComments = layout.hasComments, .numbers = tables::NumberSpelling::finite});
    std::vector<std::vector<double>> columns(layout.minColumns);
    int rows = 0;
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
        for (int c = 0; c < layout.minColumns; ++c) columns[c].push_back(row->values[c]);
        ++rows;
    }
    if (rows < 2) throw PlotFailure(name + ": " + std::to_string(rows) + " rows of numbers; a plot needs at least 2");
    return columns;
}

}  // namespace

RunResults readRunResults(const std::filesystem::path& runDirectory) {
    RunResults run;
    auto start = readColumns(runDirectory / "start.gr", {3, 3, "3 (R, Gstart, g)", false});
    run.startR = std::move(start[0]);
    run.Gstart = std::move(start[1]);
    run.gStart = std::move(start[2]);
    auto final = readColumns(runDirectory / "final.gr", {4, 4, "4 (R, G, G-Gstart, g)", false});
    run.finalR = std::move(final[0]);
    run.G = std::move(final[1]);
    run.GminusGstart = std::move(final[2]);
    run.g = std::move(final[3]);
    auto iff = readColumns(runDirectory / "final.iff", {3, 3, "3 (Q, Fcalc, Fcalc-Fexp)", false});
    run.Q = std::move(iff[0]);
    run.Fcalc = std::move(iff[1]);
    run.Fresidual = std::move(iff[2]);
    for (std::size_t j = 0; j < run.Q.size(); ++j) run.Fexp.push_back(run.Fcalc[j] - run.Fresidual[j]);
    std::filesystem::path sigmaPath = runDirectory / "final-sigma.gr";
    // Where the look for it fails, the read names the reason.
    std::error_code lookFailed;
    if (std::filesystem::exists(sigmaPath, lookFailed) || lookFailed) {
        auto sigma = readColumns(sigmaPath, {3, 3, "3 (R, G, sigma)", false});
        run.sigmaR = std::move(sigma[0]);
        run.sigmaG = std::move(sigma[1]);
        run.sigma = std::move(sigma[2]);
    }
    return run;
}

ReferenceGr readReferenceGr(const std::filesystem::path& path) {
    // Files from other programs often carry an error column after R and G.
    auto columns = readColumns(path, {2, 1000, "at least 2 (R, G)", true});
    return {path.filename().string(), std::move(columns[0]), std::move(columns[1])};
}
