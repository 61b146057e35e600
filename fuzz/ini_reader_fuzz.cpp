// The INI reader on any bytes: it returns with an R grid that fits the
// arrays, or refuses with a message.

#include "files/ini_file.h"
#include "fuzz_target.h"
#include "model/model_state.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* file = writeFuzzInput(data, size);
    if (readerWentOn([file] { return readIni(file); })) {
        if (calc.grid.nG >= MAX_POINTS)
            propertyBroken("nG = " + std::to_string(calc.grid.nG) + " passed the grid test");
    }
    return 0;
}
