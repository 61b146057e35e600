#include "files/input_file.h"

#include <string>
#include <vector>

#include "files/equal_grid.h"
#include "files/number_format.h"
#include "files/token_reader.h"
#include "model/model_state.h"

namespace vexo {

namespace {

// How the messages name the data and a place in them.
struct DataSource {
    std::string name;   // "the input file NAME", "the F(Q) columns"
    std::string place;  // "line", "point"
    std::string holds;  // "holds", "hold"
};

Report gridRefusal(const DataSource& source, const std::string& reason) {
    return refusalOf({"The Q values of " + source.name + " " + reason + " !",
                      "vexo-import resamples a data file onto an equally spaced grid.", ""});
}

// The points must increase and lie on Qmin + i*dQ, for the transforms and
// the sum rule assume that grid.
Report checkQGrid(const DataSource& source, const std::vector<GridPoint>& points, const FqData& data) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!(points[i].value > points[i - 1].value))
            return gridRefusal(source, "do not increase: " + source.place + " " + std::to_string(points[i].line) +
                                           " holds Q = " + generalText(points[i].value) + " after " +
                                           generalText(points[i - 1].value));
    }
    const GridPoint* off = firstOffGrid(points, data.Qmin, data.dQ);
    if (off == nullptr) return {};
    const double place = data.Qmin + static_cast<double>(off - points.data()) * data.dQ;
    return gridRefusal(source, "are not equally spaced: " + source.place + " " + std::to_string(off->line) +
                                   " holds Q = " + generalText(off->value) + " where the grid from " +
                                   generalText(data.Qmin) + " in steps of " + generalText(data.dQ) + " has " +
                                   generalText(place));
}

Report tooManyPoints(const DataSource& source, std::string detail = {}) {
    return refusalOf({"Too much points in " + source.name + " !", ""}, std::move(detail));
}

Report tooFewPoints(const DataSource& source) {
    return refusalOf({"The " + source.name.substr(4) + " " + source.holds + " fewer than two (Q, F) pairs !", ""});
}

// Qmin, Qmax and dQ of points read in full, then the grid's check.
Report completeData(const DataSource& source, const std::vector<GridPoint>& points, FqData& data) {
    const auto nQ = static_cast<int32_t>(data.F.size()) - 1;
    data.Qmin = points.front().value;
    data.Qmax = points.back().value;
    data.dQ = (data.Qmax - data.Qmin) / nQ;
    return checkQGrid(source, points, data);
}

}  // namespace

Reading<FqData> readInputFile(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName))
        return {{},
                refusalOf({std::string("Could not find input file: ") + fileName},
                          std::string("input file ") + fileName + " cannot be opened: " + in.openFailureText())};
    const DataSource source{std::string("the input file ") + fileName, "line", "holds"};
    Reading<FqData> reading;
    FqData& data = reading.value;
    std::vector<GridPoint> points;
    double Q = 0;
    double F = 0;
    in.readWhole(Q);
    points.push_back({Q, in.tokenLine()});
    bool lastFMissing = in.readWhole(F) == ReadStatus::endOfFile;
    data.F.push_back(F);
    // Only the read of a Q value looks for the end of the file. After a token
    // that is not a number every read fails without reaching the end, so the
    // count runs on to the bound: it is taken there at once.
    while (!lastFMissing && in.readWhole(Q) != ReadStatus::endOfFile) {
        points.push_back({Q, in.tokenLine()});
        if (in.status() == ReadStatus::failed || data.F.size() == MAX_POINTS) {
            // The message is all a user with a header line would see.
            const std::string detail = in.status() == ReadStatus::failed
                                           ? std::string("input file ") + fileName + ": " + in.failureText()
                                           : std::string();
            reading.report = tooManyPoints({std::string("the file: ") + fileName, "line", "holds"}, detail);
            return reading;
        }
        lastFMissing = in.readWhole(F) == ReadStatus::endOfFile;
        data.F.push_back(F);
    }
    // dQ needs two points.
    if (data.F.size() < 2) {
        reading.report = tooFewPoints(source);
        return reading;
    }
    // The literal reader took 0 for it: a point of data never measured.
    if (lastFMissing) {
        reading.report = refusalOf({std::string("The input file ") + fileName + " cannot be used: line " +
                                        std::to_string(points.back().line) +
                                        " holds Q = " + generalText(points.back().value) + " without its F !",
                                    ""});
        return reading;
    }
    reading.report = completeData(source, points, data);
    return reading;
}

Reading<FqData> fqDataOfColumns(const std::vector<double>& Q, const std::vector<double>& F,
                                const std::string& sourceName) {
    const DataSource source{sourceName, "point", "hold"};
    Reading<FqData> reading;
    if (Q.size() != F.size()) {
        reading.report =
            refusalOf({"The Q and F columns of " + sourceName + " differ in length: " + std::to_string(Q.size()) +
                           " and " + std::to_string(F.size()) + " !",
                       ""});
        return reading;
    }
    if (Q.size() > MAX_POINTS) {
        reading.report = tooManyPoints(source);
        return reading;
    }
    if (Q.size() < 2) {
        reading.report = tooFewPoints(source);
        return reading;
    }
    std::vector<GridPoint> points;
    for (std::size_t i = 0; i < Q.size(); ++i) points.push_back({Q[i], static_cast<int>(i) + 1});
    reading.value.F = F;
    reading.report = completeData(source, points, reading.value);
    return reading;
}

}  // namespace vexo
