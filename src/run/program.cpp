#include "run/program.h"

#include "console/console.h"
#include "display/banner.h"
#include "files/ini_file.h"
#include "files/result_files.h"
#include "model/model_state.h"
#include "model/transforms.h"
#include "run/monte_carlo.h"
#include "run/start_run.h"

namespace {

constexpr int KEY_QUIT = 'q';

// G becomes the probability-weighted average of the accumulated states. A run
// that ended on the very pass that closed thermalisation has nothing
// accumulated yet (Wsum is 0); the last state of the walk stands instead.
void replaceStateByAverage() {
    if (model.Wsum == 0) return;
    for (int32_t i = 0; i <= model.nG; ++i) model.G[i] = model.Gsum[i] / model.Wsum;
}

}  // namespace

int runProgram(int argc, char** argv) {
    openConsole();
    showBanner();
    eraseScreen();
    if (argc < 2) writeSampleIni();
    readIni(argv[1]);
    startRun();

    // From here a signal only asks the run to stop like q: the loop finishes
    // its pass and every result file is still written, so a batch job killed
    // at its time limit can be continued.
    setStopBySignalDeferred(true);
    const int lastKey = runMonteCarlo();

    replaceStateByAverage();
    writeFinalGr("final.gr");
    computeFcalc();
    writeFinalIff("final.iff");
    writeTempGr(model.Name_of_temp_GR_file.c_str());
    setScreenMode(TEXT_MODE);
    showExitNotice();

    if (stopSignal() != 0) return 128 + stopSignal();
    return lastKey == KEY_QUIT ? 0 : 1;
}
