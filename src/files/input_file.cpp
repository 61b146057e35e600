#include "files/input_file.h"

#include <string>
#include <vector>

#include "files/equal_grid.h"
#include "files/number_format.h"
#include "files/token_reader.h"
#include "model/model_state.h"

namespace vexo {

namespace {

Report gridRefusal(const char* fileName, const std::string& reason) {
    return refusalOf({std::string("The Q values of the input file ") + fileName + " " + reason + " !",
                      "vexo-import resamples a data file onto an equally spaced grid.", ""});
}

// The points must increase and lie on Qmin + i*dQ, for the transforms and
// the sum rule assume that grid.
Report checkQGrid(const char* fileName, const std::vector<GridPoint>& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!(points[i].value > points[i - 1].value))
            return gridRefusal(fileName, "do not increase: line " + std::to_string(points[i].line) +
                                             " holds Q = " + generalText(points[i].value) + " after " +
                                             generalText(points[i - 1].value));
    }
    const GridPoint* off = firstOffGrid(points, model.Qmin, model.dQ);
    if (off == nullptr) return {};
    const double place = model.Qmin + static_cast<double>(off - points.data()) * model.dQ;
    return gridRefusal(fileName, "are not equally spaced: line " + std::to_string(off->line) + " holds Q = " +
                                     generalText(off->value) + " where the grid from " + generalText(model.Qmin) +
                                     " in steps of " + generalText(model.dQ) + " has " + generalText(place));
}

}  // namespace

Report readInputFile(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName))
        return refusalOf({std::string("Could not find input file: ") + fileName},
                         std::string("input file ") + fileName + " cannot be opened: " + in.openFailureText());
    std::vector<GridPoint> points;
    model.nQ = 0;
    in.readWhole(model.Qmin);
    points.push_back({model.Qmin, in.tokenLine()});
    bool lastFMissing = in.readWhole(model.Fexp[0]) == ReadStatus::endOfFile;
    // Only the read of a Q value looks for the end of the file. After a token
    // that is not a number every read fails without reaching the end, so the
    // count runs on to the bound: it is taken there at once.
    while (!lastFMissing && in.readWhole(model.Qmax) != ReadStatus::endOfFile) {
        points.push_back({model.Qmax, in.tokenLine()});
        model.nQ = in.status() == ReadStatus::failed ? MAX_POINTS : model.nQ + 1;
        if (model.nQ == MAX_POINTS) {
            // The message is all a user with a header line would see.
            const std::string detail = in.status() == ReadStatus::failed
                                           ? std::string("input file ") + fileName + ": " + in.failureText()
                                           : std::string();
            return refusalOf({std::string("Too much points in the file: ") + fileName + " !", ""}, detail);
        }
        lastFMissing = in.readWhole(model.Fexp[model.nQ]) == ReadStatus::endOfFile;
    }
    // dQ needs two points.
    if (model.nQ < 1)
        return refusalOf({std::string("The input file ") + fileName + " holds fewer than two (Q, F) pairs !", ""});
    // The literal reader took 0 for it: a point of data never measured.
    if (lastFMissing)
        return refusalOf({std::string("The input file ") + fileName + " cannot be used: line " +
                              std::to_string(points.back().line) + " holds Q = " + generalText(points.back().value) +
                              " without its F !",
                          ""});
    model.dQ = (model.Qmax - model.Qmin) / model.nQ;
    return checkQGrid(fileName, points);
}

}  // namespace vexo
