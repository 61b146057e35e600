#include "files/input_file.h"

#include <string>

#include "files/token_reader.h"
#include "model/model_state.h"

namespace vexo {

Report readInputFile(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName)) return refusalOf({std::string("Could not find input file: ") + fileName});
    model.nQ = 0;
    in.read(model.Qmin);
    in.read(model.Fexp[0]);
    // Only the read of a Q value looks for the end of the file. After a token
    // that is not a number every read fails without reaching the end, so the
    // count runs on to the bound.
    while (in.read(model.Qmax) != ReadStatus::endOfFile) {
        model.nQ += 1;
        if (model.nQ == MAX_POINTS) {
            // The message is all a user with a header line would see.
            const std::string detail = in.status() == ReadStatus::failed
                                           ? std::string("input file ") + fileName + ": " + in.failureText()
                                           : std::string();
            return refusalOf({std::string("Too much points in the file: ") + fileName + " !", ""}, detail);
        }
        in.read(model.Fexp[model.nQ]);
    }
    // dQ needs two points.
    if (model.nQ < 1)
        return refusalOf({std::string("The input file ") + fileName + " holds fewer than two (Q, F) pairs !", ""});
    model.dQ = (model.Qmax - model.Qmin) / model.nQ;
    return {};
}

}  // namespace vexo
