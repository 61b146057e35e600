// RMS deviation of a G(R) file from a reference G(R) over a range of R.
// Both files are read as rows whose first two columns are R and G, so start.gr,
// final.gr, a temp G(R) file and true.gr all serve; rows are matched by R.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "number_table.h"
#include "regular_file.h"

namespace {

struct Point {
    double R;
    double G;
};

// vexo's grid limit (MAX_POINTS in src/model/model_state.h): no G(R) file of vexo has more (R, G) rows.
constexpr int MAX_POINTS = 15000;
// A row of vexo is at most four numbers of 13 characters and their blanks, under 100 bytes, so its largest G(R)
// file is about 1.5 MB; 16 MiB leaves any reference room for comments and further columns, and is still read
// and held at once without concern.
constexpr std::size_t MAX_BYTES = std::size_t{16} << 20;

std::string readText(const std::string& name) {
    try {
        return tables::readRegularFile(name, MAX_BYTES);
    } catch (const tables::FileFailure& failure) {
        throw CLI::ValidationError(failure.what());
    }
}

// A point is the first two numbers of a line: headers and the step size that opens a temp G(R) file hold none.
// A value that is not finite is refused, as no deviation can be taken from it.
std::vector<Point> readGr(const std::string& name) {
    const std::string text = readText(name);
    const tables::TableLayout layout{
        .hashComments = true, .textLines = tables::TextLines::endTheRow, .numbers = tables::NumberSpelling::finite};
    tables::NumberTableReader reader(text, layout);
    std::vector<Point> points;
    while (true) {
        std::optional<tables::NumberRow> row;
        try {
            row = reader.next();
        } catch (const tables::TableFailure& failure) {
            throw CLI::ValidationError(name + ":" + std::to_string(failure.line) + ": " + failure.what());
        }
        if (!row) break;
        if (row->values.size() < 2) continue;
        if (points.size() == MAX_POINTS) {
            throw CLI::ValidationError(name + ":" + std::to_string(row->line) + ": more than " +
                                       std::to_string(MAX_POINTS) + " rows of R and G; at most " +
                                       std::to_string(MAX_POINTS) + " are read, the most that vexo writes");
        }
        points.push_back({row->values[0], row->values[1]});
    }
    return points;
}

// The reference row at R; the grids agree to the digits the files carry.
const Point* findAt(const std::vector<Point>& reference, double R) {
    double tolerance = 1e-6 * std::max(1.0, std::fabs(R));
    auto it = std::lower_bound(reference.begin(), reference.end(), R - tolerance,
                               [](const Point& p, double r) { return p.R < r; });
    if (it == reference.end() || std::fabs(it->R - R) > tolerance) return nullptr;
    return &*it;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Prints the RMS deviation of G(R) in FILE from G(R) in REFERENCE over Rmin < R <= Rmax."};
    std::string referenceName, fileName;
    double Rmin = 0, Rmax = 20;
    app.add_option("REFERENCE", referenceName, "reference G(R), e.g. true.gr")->required();
    app.add_option("FILE", fileName, "G(R) to compare, e.g. final.gr")->required();
    app.add_option("--rmin", Rmin, "lower end of the range (excluded)")->capture_default_str();
    app.add_option("--rmax", Rmax, "upper end of the range (included)")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    try {
        std::vector<Point> reference = readGr(referenceName);
        std::sort(reference.begin(), reference.end(), [](const Point& a, const Point& b) { return a.R < b.R; });
        double sum = 0;
        long count = 0;
        for (const Point& p : readGr(fileName)) {
            if (!(p.R > Rmin && p.R <= Rmax * (1 + 1e-12))) continue;
            const Point* ref = findAt(reference, p.R);
            if (!ref) throw CLI::ValidationError("no R = " + std::to_string(p.R) + " in " + referenceName);
            sum += (p.G - ref->G) * (p.G - ref->G);
            ++count;
        }
        if (count == 0) throw CLI::ValidationError("no rows of " + fileName + " in the range");
        std::printf("%.6g\n", std::sqrt(sum / count));
    } catch (const CLI::ValidationError& e) {
        std::fprintf(stderr, "vexo-compare-gr: %s\n", e.what());
        return 1;
    }
    return 0;
}
