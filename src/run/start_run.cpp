#include "run/start_run.h"

#include <cmath>

#include "console/console.h"
#include "display/console_stream.h"
#include "display/status_screen.h"
#include "files/input_file.h"
#include "files/temp_gr_reader.h"
#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/probability.h"
#include "run/run_checks.h"
#include "run/user_messages.h"

namespace vexo {

namespace {

// A continuation goes back to the INI grid only when the file's grid differs
// from it by more than this (relative to the file's values; NaN keeps it).
constexpr double RESOLUTION_TOLERANCE = 0.01;

void startNewRun() {
    con << "Starting new MC calculations on: " << model.Name_of_input_file << endOfLine << endOfLine;
    transformFexpToGstart();
    for (int32_t i = 0; i <= model.nG; ++i) model.G[i] = model.Gstart[i];
    model.nTherm = static_cast<int32_t>(std::floor(static_cast<double>(model.NMCS) * 0.01));
    model.thermalising = 1;
}

Report continueRun(double dRIni, double RmaxIni, int32_t nGIni) {
    con << "Continuing previous MC calculations on: " << model.Name_of_input_file << "  and  "
        << model.Name_of_temp_GR_file << endOfLine << endOfLine;
    model.nTherm = 0;
    model.thermalising = 0;

    const double d = std::fabs(model.dR - dRIni) / model.dR + std::fabs(model.Rmax - RmaxIni) / model.Rmax;
    if (d > RESOLUTION_TOLERANCE) {
        con << "Changing resolution !" << endOfLine << endOfLine;
        // The file's G(R) reaches the INI grid through its F(Q).
        computeFcalc();
        model.dR = dRIni;
        model.Rmax = RmaxIni;
        model.nG = nGIni;
        if (Report grid = checkGrid("the INI file"); grid.refused()) return grid;
        transformFcalcToG();
    } else {
        con << "Using old resolution !" << endOfLine << endOfLine;
        if (Report grid = checkGrid("the temp G(R) file " + model.Name_of_temp_GR_file); grid.refused()) return grid;
    }
    transformFexpToGstart();
    return {};
}

// The start state of either kind, ready for the loop.
Report prepareStartState() {
    showStatusScreen();
    model.dFshow[0] = 0.1;  // keeps the S(Q) screen's bar scale defined until the first report
    if (model.Key_to_use_constrain != 0) applyLowRConstraint();
    computeFcalc();
    Report report = normaliseWeights();
    writeOwedOverflowLines();
    if (report.refused()) return report;
    model.noiseCur = model.noiseTrial;

    // The start state is the first member of the weighted average.
    model.Wsum = model.Pcur;
    for (int32_t i = 0; i <= model.nG; ++i) model.Gsum[i] = model.Pcur * model.G[i];
    return report;
}

}  // namespace

Report startRun() {
    eraseScreen();
    showTextCursor(0);
    Report report = readInputFile(model.Name_of_input_file.c_str());
    if (!report.refused()) report.add(checkSettings());
    if (report.refused()) return report;

    const double dRIni = model.dR;
    const double RmaxIni = model.Rmax;
    const int32_t nGIni = model.nG;
    const TempGrReading previous = readTempGr(model.Name_of_temp_GR_file.c_str());
    report.add(previous.report);
    if (report.refused()) return report;
    if (previous.found) {
        report.add(continueRun(dRIni, RmaxIni, nGIni));
    } else {
        report.add(checkGrid("the INI file"));
        if (!report.refused()) startNewRun();
    }
    if (!report.refused()) report.add(prepareStartState());
    return report;
}

}  // namespace vexo
