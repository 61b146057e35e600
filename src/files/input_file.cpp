#include "files/input_file.h"

#include <string>

#include "console/console.h"
#include "files/console_lines.h"
#include "files/token_reader.h"
#include "model/model_state.h"

void readInputFile(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName)) {
        writeConsoleLine(std::string("Could not find input file: ") + fileName);
        endProgram(0);
    }
    model.nQ = 0;
    in.read(model.Qmin);
    in.read(model.Fexp[0]);
    // Only the read of a Q value looks for the end of the file. After a token
    // that is not a number every read fails without reaching the end, so the
    // count runs on to the bound.
    while (in.read(model.Qmax) != ReadStatus::endOfFile) {
        model.nQ += 1;
        if (model.nQ == MAX_POINTS) {
            writeConsoleLineThenEmptyLine(std::string("Too much points in the file: ") + fileName + " !");
            // The message above is all a user with a header line would see.
            if (in.status() == ReadStatus::failed) {
                reportDetail(std::string("input file ") + fileName + ": " + in.failureText());
            }
            endProgram(0);
        }
        in.read(model.Fexp[model.nQ]);
    }
    // dQ needs two points.
    if (model.nQ < 1) {
        writeConsoleLineThenEmptyLine(std::string("The input file ") + fileName +
                                      " holds fewer than two (Q, F) pairs !");
        endProgram(0);
    }
    model.dQ = (model.Qmax - model.Qmin) / model.nQ;
}
