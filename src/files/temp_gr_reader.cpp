#include "files/temp_gr_reader.h"

#include <string>

#include "files/token_reader.h"
#include "model/model_state.h"

namespace vexo {

namespace {

TempGrReading refusal(const char* fileName, const std::string& reason) {
    return {true, refusalOf({std::string("The temp G(R) file ") + fileName + " cannot be used: " + reason + " !", ""})};
}

}  // namespace

TempGrReading readTempGr(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName)) return {};
    model.nG = -1;
    in.read(model.dG);
    // Only the read of an R value looks for the end of the file; a failed
    // read of dG or of a G shows at the next R.
    while (in.read(model.Rmax) != ReadStatus::endOfFile) {
        if (in.status() == ReadStatus::failed) return refusal(fileName, in.failureText());
        model.nG += 1;
        if (model.nG == MAX_POINTS) {
            return refusal(fileName, "it holds more than " + std::to_string(MAX_POINTS) + " (R, G) pairs");
        }
        in.read(model.G[model.nG]);
    }
    // dR = Rmax / nG needs two points.
    if (model.nG < 1) return refusal(fileName, "it holds fewer than two (R, G) pairs");
    model.dR = model.Rmax / model.nG;
    return {true, {}};
}

}  // namespace vexo
