// The INI reader on any bytes: it returns settings whose R grid fits the
// arrays, or refuses with a message.

#include "files/ini_file.h"
#include "fuzz_target.h"
#include "model/r_grid.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Reading<Settings> reading = readIni(writeFuzzInput(data, size));
    if (readerWentOn(reading.report)) {
        const std::optional<RGrid> grid = rGridOfSettings(reading.value);
        if (!grid || grid->nG >= MAX_POINTS) propertyBroken("an R grid beyond the arrays passed the grid test");
    }
    return 0;
}
