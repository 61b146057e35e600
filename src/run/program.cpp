#include "run/program.h"

#include <memory>

#include "console/console.h"
#include "console/signals.h"
#include "display/banner.h"
#include "files/ini_file.h"
#include "files/result_files.h"
#include "model/model_state.h"
#include "model/transforms.h"
#include "run/monte_carlo.h"
#include "run/start_run.h"
#include "run/user_messages.h"

namespace vexo {

namespace {

constexpr int KEY_QUIT = 'q';

int writeSampleIniAndUsage() {
    writeReport(writeSampleIni("vexo.ini"));
    writeConsoleLines({"Usage: vexo <INIfile>", "", "A sample INI file has been created: vexo.ini"});
    return 0;
}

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
    auto cache = std::make_unique<PassCache>();
    return runInvocation(argc, argv, *cache);
}

int runInvocation(int argc, char** argv, PassCache& cache) {
    resetModelState();
    cache.random = {};
    showBanner();
    eraseScreen();
    if (argc < 2) return writeSampleIniAndUsage();
    if (writeReport(readIni(argv[1]))) return 0;
    if (writeReport(startRun())) return 0;

    // From here a signal only asks the run to stop like q: the loop finishes
    // its pass and every result file is still written, so a batch job killed
    // at its time limit can be continued.
    setStopBySignalDeferred(true);
    const int lastKey = runMonteCarlo(cache);

    replaceStateByAverage();
    writeReport(writeFinalGr("final.gr"));
    computeFcalc();
    writeReport(writeFinalIff("final.iff"));
    writeReport(writeTempGr(model.Name_of_temp_GR_file.c_str()));
    setScreenMode(TEXT_MODE);
    showExitNotice();

    if (stopSignal() != 0) return 128 + stopSignal();
    return lastKey == KEY_QUIT ? 0 : 1;
}

}  // namespace vexo
