// The temp G(R) reader on any bytes: it returns with an R grid of 2 to 15000
// points and G and dG within the bound, or refuses with a message. What it
// returns, written again as the next run's temp G(R) file, reads back whole:
// the same grid size and the same values to the 6 digits of the file.

#include <cmath>
#include <cstring>
#include <vector>

#include "files/number_format.h"
#include "files/result_files.h"
#include "files/temp_gr_reader.h"
#include "fuzz_target.h"
#include "model/model_state.h"

using namespace vexo;

namespace {

bool sameInTheFile(double a, double b) { return std::strcmp(formatGeneral(a).text, formatGeneral(b).text) == 0; }

void checkRoundTrip() {
    static const std::string copy = scratchFileName("copy.gr");
    const int32_t nG = calc.grid.nG;
    const double dG = calc.walk.dG;
    const std::vector<double> G(calc.walk.G, calc.walk.G + nG + 1);
    if (!writeTempGr(copy.c_str()).details.empty()) propertyBroken("the temp G(R) file cannot be written");
    bool opened = false;
    const auto readCopy = [&opened] {
        const TempGrReading reading = readTempGr(copy.c_str());
        opened = reading.found;
        return reading.report;
    };
    if (!readerWentOn(readCopy) || !opened) propertyBroken("a written temp G(R) file does not read back");
    if (calc.grid.nG != nG)
        propertyBroken("nG " + std::to_string(nG) + " read back as " + std::to_string(calc.grid.nG));
    if (!sameInTheFile(calc.walk.dG, dG)) propertyBroken("dG changed");
    // The header row of a written file holds G[0] = 0.
    for (int32_t i = 1; i <= nG; ++i)
        if (!sameInTheFile(calc.walk.G[i], G[i])) propertyBroken("G[" + std::to_string(i) + "] changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* file = writeFuzzInput(data, size);
    bool opened = false;
    const auto read = [file, &opened] {
        const TempGrReading reading = readTempGr(file);
        opened = reading.found;
        return reading.report;
    };
    if (readerWentOn(read)) {
        if (!opened) propertyBroken("an existing file did not open");
        if (calc.grid.nG < 1 || calc.grid.nG >= MAX_POINTS) propertyBroken("nG = " + std::to_string(calc.grid.nG));
        if (!(calc.walk.dG <= MAX_TEMP_GR_VALUE)) propertyBroken("dG beyond the bound");
        for (int32_t i = 0; i <= calc.grid.nG; ++i)
            if (!(std::fabs(calc.walk.G[i]) <= MAX_TEMP_GR_VALUE))
                propertyBroken("G[" + std::to_string(i) + "] beyond the bound");
        checkRoundTrip();
    }
    return 0;
}
