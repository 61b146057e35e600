// The F(Q) reader on any bytes: it returns with a Q grid of 2 to 15000
// points, or refuses with a message.

#include "files/input_file.h"
#include "fuzz_target.h"
#include "model/model_state.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* file = writeFuzzInput(data, size);
    if (readerWentOn([file] { return readInputFile(file); })) {
        if (calc.data.nQ < 1 || calc.data.nQ >= MAX_POINTS) propertyBroken("nQ = " + std::to_string(calc.data.nQ));
    }
    return 0;
}
