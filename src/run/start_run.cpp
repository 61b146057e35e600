/*
 * Brings a calculation to the point where the loop can start: the data file first, then calc set
 * up from settings and data, then the temp G(R) file, which decides between continuing and
 * starting new. One report collects the stages, and a refusal returns before the status screen is
 * drawn.
 */
#include "run/start_run.h"

#include "api/calculation_start.h"
#include "api/run_checks.h"
#include "console/console.h"
#include "display/console_stream.h"
#include "display/status_screen.h"
#include "files/input_file.h"
#include "files/temp_gr_reader.h"
#include "run/user_messages.h"

namespace vexo {

namespace {

Report startNewRun(Calculation& calc) {
    // Checked before the transform uses the grid, so a refusal also comes before the line that
    // announces the start.
    if (Report grid = checkGrid(calc, "the INI file"); grid.refused()) return grid;
    con << "Starting new MC calculations on: " << calc.settings.Name_of_input_file << endOfLine << endOfLine;
    startFromDirectTransform(calc);
    return {};
}

Report continueRun(Calculation& calc, const WalkStart& previous) {
    const std::string& tempGr = calc.settings.Name_of_temp_GR_file;
    con << "Continuing previous MC calculations on: " << calc.settings.Name_of_input_file << "  and  " << tempGr
        << endOfLine << endOfLine;
    con << (resolutionChanges(calc, previous) ? "Changing resolution !" : "Using old resolution !") << endOfLine
        << endOfLine;
    return continueFrom(calc, previous, "the temp G(R) file " + tempGr);
}

}  // namespace

Report startRun(Calculation& calc, const Settings& settings, TransformSines& kept) {
    eraseScreen();
    showTextCursor(0);
    const Reading<FqData> data = readInputFile(settings.Name_of_input_file.c_str());
    Report report = data.report;
    // Data that was refused never reaches calc.
    if (!report.refused()) report.add(setUpCalculation(calc, settings, data.value));
    if (report.refused()) return report;

    const Reading<std::optional<WalkStart>> previous = readTempGr(settings.Name_of_temp_GR_file.c_str());
    report.add(previous.report);
    if (report.refused()) return report;
    // No value without a refusal means that there is no earlier walk to continue.
    report.add(previous.value ? continueRun(calc, *previous.value) : startNewRun(calc));
    if (report.refused()) return report;

    showStatusScreen(calc);
    report.add(prepareWeights(calc, &kept));
    // Leaves no overflow line owed when the caller goes on.
    writeOwedOverflowLines(calc);
    return report;
}

}  // namespace vexo
