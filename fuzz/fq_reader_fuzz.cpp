// The F(Q) reader on any bytes: it returns with a Q grid of 2 to 15000
// points, or refuses with a message.

#include "files/input_file.h"
#include "fuzz_target.h"
#include "model/model_state.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Reading<FqData> reading = readInputFile(writeFuzzInput(data, size));
    const std::size_t points = reading.value.F.size();
    if (readerWentOn(reading.report) && (points < 2 || points > MAX_POINTS))
        propertyBroken(std::to_string(points) + " points");
    return 0;
}
