#include "files/input_file.h"

#include <cmath>
#include <string>
#include <vector>

#include "files/number_format.h"
#include "files/token_reader.h"
#include "model/model_state.h"

namespace vexo {

namespace {

// A point may stray this far, in steps, from its place on the grid: values
// printed with a few digits pass, a grid that is not equally spaced does not.
constexpr double GRID_TOLERANCE = 0.1;

struct QPoint {
    double Q;
    int line;
};

std::string text(double value) { return formatGeneral(value).text; }

Report gridRefusal(const char* fileName, const std::string& reason) {
    return refusalOf({std::string("The Q values of the input file ") + fileName + " " + reason + " !",
                      "vexo-import resamples a data file onto an equally spaced grid.", ""});
}

// The points must increase and lie on Qmin + i*dQ, for the transforms and
// the sum rule assume that grid.
Report checkQGrid(const char* fileName, const std::vector<QPoint>& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!(points[i].Q > points[i - 1].Q))
            return gridRefusal(fileName, "do not increase: line " + std::to_string(points[i].line) + " holds Q = " +
                                             text(points[i].Q) + " after " + text(points[i - 1].Q));
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double place = model.Qmin + static_cast<double>(i) * model.dQ;
        if (!(std::fabs(points[i].Q - place) <= GRID_TOLERANCE * model.dQ))
            return gridRefusal(fileName, "are not equally spaced: line " + std::to_string(points[i].line) +
                                             " holds Q = " + text(points[i].Q) + " where the grid from " +
                                             text(model.Qmin) + " in steps of " + text(model.dQ) + " has " +
                                             text(place));
    }
    return {};
}

}  // namespace

Report readInputFile(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName)) return refusalOf({std::string("Could not find input file: ") + fileName});
    std::vector<QPoint> points;
    model.nQ = 0;
    in.readWhole(model.Qmin);
    points.push_back({model.Qmin, in.tokenLine()});
    in.readWhole(model.Fexp[0]);
    // Only the read of a Q value looks for the end of the file. After a token
    // that is not a number every read fails without reaching the end, so the
    // count runs on to the bound.
    while (in.readWhole(model.Qmax) != ReadStatus::endOfFile) {
        points.push_back({model.Qmax, in.tokenLine()});
        model.nQ += 1;
        if (model.nQ == MAX_POINTS) {
            // The message is all a user with a header line would see.
            const std::string detail = in.status() == ReadStatus::failed
                                           ? std::string("input file ") + fileName + ": " + in.failureText()
                                           : std::string();
            return refusalOf({std::string("Too much points in the file: ") + fileName + " !", ""}, detail);
        }
        in.readWhole(model.Fexp[model.nQ]);
    }
    // dQ needs two points.
    if (model.nQ < 1)
        return refusalOf({std::string("The input file ") + fileName + " holds fewer than two (Q, F) pairs !", ""});
    model.dQ = (model.Qmax - model.Qmin) / model.nQ;
    return checkQGrid(fileName, points);
}

}  // namespace vexo
