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

Reading<std::optional<WalkStart>> refusal(const char* fileName, const std::string& reason, std::string detail = {}) {
    return {std::nullopt,
            refusalOf({std::string("The temp G(R) file ") + fileName + " cannot be used: " + reason + " !", ""},
                      std::move(detail))};
}

std::string openFailureDetail(const char* fileName, const std::string& reason) {
    return std::string("temp G(R) file ") + fileName + " cannot be opened: " + reason;
}

std::string boundDetail(const char* fileName) {
    return std::string("temp G(R) file ") + fileName + ": a run keeps |G| and dG at most " +
           generalText(MAX_TEMP_GR_VALUE) + ", where the energy's sums of squares over 15000 points still fit a double";
}

std::string offGridReason(const GridPoint& point, double place) {
    return "its R column does not run from 0 in equal steps: line " + std::to_string(point.line) +
           " holds R = " + generalText(point.value) + " where its step puts " + generalText(place);
}

}  // namespace

Reading<std::optional<WalkStart>> readTempGr(const char* fileName) {
    // Only a file that is not there starts a new run: one that is there but
    // cannot be used is the state of a calculation, and stays as it is.
    struct stat info {};
    if (stat(fileName, &info) != 0) {
        if (errno == ENOENT) return {};
        const std::string reason = std::strerror(errno);
        return refusal(fileName, reason, openFailureDetail(fileName, reason));
    }
    if (!S_ISREG(info.st_mode)) return refusal(fileName, "it is not a regular file");
    TokenReader in;
    if (!in.open(fileName)) {
        const std::string reason = in.openFailureText();
        return refusal(fileName, reason, openFailureDetail(fileName, reason));
    }

    std::vector<GridPoint> points;
    bool gMissing = false;
    WalkStart start;
    double R = 0;
    double G = 0;
    in.readWhole(start.dG);
    // Only the read of an R value looks for the end of the file; a failed
    // read of dG or of a G shows at the next R.
    while (in.readWhole(R) != ReadStatus::endOfFile) {
        if (in.status() == ReadStatus::failed) return refusal(fileName, in.failureText());
        points.push_back({R, in.tokenLine()});
        if (points.size() > MAX_POINTS) {
            return refusal(fileName, "it holds more than " + std::to_string(MAX_POINTS) + " (R, G) pairs");
        }
        if (in.readWhole(G) == ReadStatus::endOfFile) {
            gMissing = true;
            break;
        }
        start.G.push_back(G);
    }
    start.Rmax = R;
    const auto nG = static_cast<int32_t>(points.size()) - 1;
    // dR = Rmax / nG needs two points.
    if (nG < 1) return refusal(fileName, "it holds fewer than two (R, G) pairs");
    // The literal reader took 0 for it, a G that no run wrote.
    if (gMissing)
        return refusal(fileName, "line " + std::to_string(points.back().line) +
                                     " holds R = " + generalText(points.back().value) + " without its G");
    if (!(start.dG > 0) || !std::isfinite(start.dG))
        return refusal(fileName, "its step size dG = " + generalText(start.dG) + " is not positive and finite");
    if (start.dG > MAX_TEMP_GR_VALUE)
        return refusal(fileName, "its step size dG = " + generalText(start.dG) + " is beyond what a run reaches",
                       boundDetail(fileName));
    const double dR = start.Rmax / nG;
    if (!(dR > 0) || !std::isfinite(dR))
        return refusal(fileName, "its last R = " + generalText(start.Rmax) + " gives no positive step");
    // The file holds R with six digits, which the tolerance leaves room for.
    if (const GridPoint* off = firstOffGrid(points, 0, dR); off != nullptr)
        return refusal(fileName, offGridReason(*off, static_cast<double>(off - points.data()) * dR));
    for (int32_t i = 0; i <= nG; ++i) {
        if (!std::isfinite(start.G[i]))
            return refusal(fileName, "line " + std::to_string(points[i].line) + " holds a G that is not finite");
        if (std::fabs(start.G[i]) > MAX_TEMP_GR_VALUE)
            return refusal(fileName,
                           "line " + std::to_string(points[i].line) + " holds G = " + generalText(start.G[i]) +
                               ", beyond what a run reaches",
                           boundDetail(fileName));
    }
    return {std::move(start), {}};
}

}  // namespace vexo
