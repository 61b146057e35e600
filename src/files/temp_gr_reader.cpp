#include <string>

#include "console/console.h"
#include "files/console_lines.h"
#include "files/result_files.h"
#include "files/token_reader.h"
#include "model/model_state.h"

namespace {

[[noreturn]] void refuseTempGr(const char* fileName, const std::string& reason) {
    writeConsoleLineThenEmptyLine(std::string("The temp G(R) file ") + fileName + " cannot be used: " + reason +
                                  " !");
    endProgram(0);
}

}  // namespace

bool readTempGr(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName)) return false;
    model.nG = -1;
    in.read(model.dG);
    // Only the read of an R value looks for the end of the file; a failed
    // read of dG or of a G shows at the next R.
    while (in.read(model.Rmax) != ReadStatus::endOfFile) {
        if (in.status() == ReadStatus::failed) refuseTempGr(fileName, in.failureText());
        model.nG += 1;
        if (model.nG == MAX_POINTS) {
            refuseTempGr(fileName, "it holds more than " + std::to_string(MAX_POINTS) + " (R, G) pairs");
        }
        in.read(model.G[model.nG]);
    }
    // dR = Rmax / nG needs two points.
    if (model.nG < 1) refuseTempGr(fileName, "it holds fewer than two (R, G) pairs");
    model.dR = model.Rmax / model.nG;
    return true;
}
