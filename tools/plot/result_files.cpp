#include "result_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "number_table.h"
#include "plot_failure.h"

namespace {

struct ColumnLayout {
    int minColumns;
    int maxColumns;
    const char* columnNames;  // for messages
    bool hasComments;
};

std::string readText(const std::filesystem::path& path) {
    std::string name = path.string();
    std::ifstream in(path);
    if (!in) throw PlotFailure("cannot open " + name + ": " + std::strerror(errno));
    // istream::read marks a failed read, of a directory say, as bad; copying the stream buffer would not.
    std::string text;
    char chunk[1 << 14];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, in.gcount());
    if (in.bad()) throw PlotFailure("cannot read " + name + ": " + std::strerror(errno));
    return text;
}

std::optional<tables::NumberRow> nextRow(tables::NumberTableReader& reader, const std::string& name) {
    try {
        return reader.next();
    } catch (const tables::TableFailure& failure) {
        throw PlotFailure(name + ":" + std::to_string(failure.line) + ": \"" + failure.fieldText +
                          "\" is not a number");
    }
}

// The first minColumns columns. vexo writes "nan" and "inf" where its arithmetic gave them, so those are
// numbers here; the figure leaves such points out. A row is checked as it is read, so that the message is
// about the first line that is wrong.
std::vector<std::vector<double>> readColumns(const std::filesystem::path& path, const ColumnLayout& layout) {
    std::string name = path.string();
    std::string text = readText(path);
    tables::NumberTableReader reader(text, {.hashComments = layout.hasComments});
    std::vector<std::vector<double>> columns(layout.minColumns);
    int rows = 0;
    while (std::optional<tables::NumberRow> row = nextRow(reader, name)) {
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
    if (std::filesystem::exists(sigmaPath)) {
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
