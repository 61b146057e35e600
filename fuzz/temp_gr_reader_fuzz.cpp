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

// The state as a run's result holds it, on the file's grid.
Result resultOf(const WalkStart& state) {
    Result result;
    const auto nG = static_cast<int32_t>(state.G.size()) - 1;
    result.dR = state.Rmax / nG;
    for (int32_t i = 0; i <= nG; ++i) result.R.push_back(i * result.dR);
    result.last = state;
    return result;
}

void checkRoundTrip(const WalkStart& state) {
    static const std::string copy = scratchFileName("copy.gr");
    if (!writeTempGr(copy.c_str(), resultOf(state)).details.empty())
        propertyBroken("the temp G(R) file cannot be written");
    const Reading<std::optional<WalkStart>> reading = readTempGr(copy.c_str());
    if (!readerWentOn(reading.report) || !reading.value) propertyBroken("a written temp G(R) file does not read back");
    const WalkStart& back = *reading.value;
    if (back.G.size() != state.G.size())
        propertyBroken(std::to_string(state.G.size()) + " points read back as " + std::to_string(back.G.size()));
    if (!sameInTheFile(back.dG, state.dG)) propertyBroken("dG changed");
    // The header row of a written file holds G[0] = 0.
    for (std::size_t i = 1; i < state.G.size(); ++i)
        if (!sameInTheFile(back.G[i], state.G[i])) propertyBroken("G[" + std::to_string(i) + "] changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Reading<std::optional<WalkStart>> reading = readTempGr(writeFuzzInput(data, size));
    if (!readerWentOn(reading.report)) return 0;
    if (!reading.value) propertyBroken("an existing file did not open");
    const WalkStart& state = *reading.value;
    if (state.G.size() < 2 || state.G.size() > MAX_POINTS) propertyBroken(std::to_string(state.G.size()) + " points");
    if (!(state.dG <= MAX_TEMP_GR_VALUE)) propertyBroken("dG beyond the bound");
    for (std::size_t i = 0; i < state.G.size(); ++i)
        if (!(std::fabs(state.G[i]) <= MAX_TEMP_GR_VALUE))
            propertyBroken("G[" + std::to_string(i) + "] beyond the bound");
    checkRoundTrip(state);
    return 0;
}
