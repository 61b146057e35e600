#include "files/temp_gr_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "files/equal_grid.h"
#include "files/number_format.h"
#include "files/token_reader.h"
#include "model/model_state.h"

namespace vexo {

namespace {

TempGrReading refusal(const char* fileName, const std::string& reason) {
    return {true, refusalOf({std::string("The temp G(R) file ") + fileName + " cannot be used: " + reason + " !", ""})};
}

std::string offGridReason(const GridPoint& point, double place) {
    return "its R column does not run from 0 in equal steps: line " + std::to_string(point.line) +
           " holds R = " + generalText(point.value) + " where its step puts " + generalText(place);
}

}  // namespace

TempGrReading readTempGr(const char* fileName) {
    // Only a file that is not there starts a new run: one that is there but
    // cannot be used is the state of a calculation, and stays as it is.
    struct stat info {};
    if (stat(fileName, &info) != 0) {
        if (errno == ENOENT) return {};
        return refusal(fileName, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return refusal(fileName, "it is not a regular file");
    TokenReader in;
    if (!in.open(fileName)) return refusal(fileName, std::strerror(errno != 0 ? errno : EIO));

    std::vector<GridPoint> points;
    model.nG = -1;
    in.readWhole(model.dG);
    // Only the read of an R value looks for the end of the file; a failed
    // read of dG or of a G shows at the next R.
    while (in.readWhole(model.Rmax) != ReadStatus::endOfFile) {
        if (in.status() == ReadStatus::failed) return refusal(fileName, in.failureText());
        points.push_back({model.Rmax, in.tokenLine()});
        model.nG += 1;
        if (model.nG == MAX_POINTS) {
            return refusal(fileName, "it holds more than " + std::to_string(MAX_POINTS) + " (R, G) pairs");
        }
        in.readWhole(model.G[model.nG]);
    }
    // dR = Rmax / nG needs two points.
    if (model.nG < 1) return refusal(fileName, "it holds fewer than two (R, G) pairs");
    if (!(model.dG > 0) || !std::isfinite(model.dG))
        return refusal(fileName, "its step size dG = " + generalText(model.dG) + " is not positive and finite");
    model.dR = model.Rmax / model.nG;
    if (!(model.dR > 0) || !std::isfinite(model.dR))
        return refusal(fileName, "its last R = " + generalText(model.Rmax) + " gives no positive step");
    // The file holds R with six digits, which the tolerance leaves room for.
    if (const GridPoint* off = firstOffGrid(points, 0, model.dR); off != nullptr)
        return refusal(fileName, offGridReason(*off, static_cast<double>(off - points.data()) * model.dR));
    for (int32_t i = 0; i <= model.nG; ++i)
        if (!std::isfinite(model.G[i]))
            return refusal(fileName, "line " + std::to_string(points[i].line) + " holds a G that is not finite");
    return {true, {}};
}

}  // namespace vexo
