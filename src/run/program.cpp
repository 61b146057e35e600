#include "run/program.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/calculation_start.h"
#include "api/result_writing.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/messages.h"
#include "console/signals.h"
#include "display/banner.h"
#include "files/ini_file.h"
#include "files/result_files.h"
#include "files/result_targets.h"
#include "files/run_locks.h"
#include "run/monte_carlo.h"
#include "run/run_summary.h"
#include "run/start_run.h"
#include "run/user_messages.h"

namespace vexo {

namespace {

constexpr int KEY_QUIT = 'q';

constexpr int STATUS_FINISHED = 1;
constexpr int STATUS_QUIT = 0;
constexpr int STATUS_REFUSED = 2;
constexpr int STATUS_FILE_NOT_WRITTEN = 3;

constexpr const char* SAMPLE_INI = "vexo.ini";

const char* const USAGE = "Usage: vexo <INIfile>";

bool exists(const char* fileName) {
    struct stat info {};
    return lstat(fileName, &info) == 0;
}

// A writer reports only what went wrong.
bool writtenWithoutDetail(const Report& report) {
    writeReport(report);
    return report.details.empty();
}

// An edited vexo.ini is never overwritten by the sample.
int writeSampleIniAndUsage() {
    if (exists(SAMPLE_INI)) {
        writeConsoleLines({USAGE, "", std::string("A file ") + SAMPLE_INI + " exists already: it has been kept."});
        return STATUS_QUIT;
    }
    if (!writtenWithoutDetail(writeSampleIni(SAMPLE_INI))) {
        writeConsoleLines({USAGE});
        return STATUS_FILE_NOT_WRITTEN;
    }
    writeConsoleLines({USAGE, "", std::string("A sample INI file has been created: ") + SAMPLE_INI});
    return STATUS_QUIT;
}

// A first argument that starts with '-' is taken for an option, never for an
// INI file: a mistyped option must not be reported as a missing file. An INI
// file whose name starts with '-' is reached as ./-name. A lone "-" would
// mean standard input, which vexo does not read its INI file from.
bool isUnknownOption(const char* argument) {
    return argument[0] == '-' && std::strcmp(argument, "--help") != 0 && std::strcmp(argument, "-h") != 0 &&
           std::strcmp(argument, "--version") != 0;
}

// Written before the console opens, so that no screen is drawn over it and
// it reaches standard error whatever standard output is.
int refuseUnknownOption(const char* argument) {
    std::fprintf(stderr, "vexo: unknown option '%s'\n%s\n%s\n", argument, USAGE, "       vexo -h | --help | --version");
    return STATUS_REFUSED;
}

// --help (-h) and --version answer without the title page; any other
// argument is the INI file.
bool answerOption(const char* argument, int& status) {
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        writeConsoleLines({USAGE, "", "Reconstructs G(R) from the F(Q) data named in the INI file; without an argument",
                           "writes a sample INI file vexo.ini. Exit status: 1 finished (or r), 0 q, 2 input",
                           "refused, 3 a result file not written, 128 + N stopped by signal N.", "",
                           "  -h, --help  this text", "  --version   the version", "",
                           "The INI keys, the files and the status screen: man vexo."});
        status = STATUS_QUIT;
        return true;
    }
    if (std::strcmp(argument, "--version") == 0) {
        writeConsoleLines({std::string("vexo ") + VEXO_VERSION});
        status = STATUS_QUIT;
        return true;
    }
    return false;
}

// A warning on the INI file (a key not where it belongs, pairs out of order)
// must be read before the run it concerns, not after it: where standard
// error waits for the end of the run, it is shown on the screen first.
void showWarningsBeforeTheRun(const Report& report) {
    if (report.details.empty() || !detailHeldBack()) return;
    for (const std::string& detail : report.details) writeConsoleLines({"vexo: " + detail});
    writeConsoleLines({"", "( press any key to continue )"});
    if (promptCanBeAnswered()) readKey();
    eraseScreen();
}

struct RunLocks {
    ProcessLock tempGr;
    ProcessLock resultDirectory;
};

// Before anything is read that a second run could change, and before any
// file is written.
Report prepareResultFiles(const Settings& settings, const char* iniFile, RunLocks& locks) {
    const std::vector<std::string> resultFiles = {"start.gr", "final.gr", "final.iff", settings.Name_of_temp_GR_file,
                                                  RUN_INFO_FILE};
    Report report = checkResultFiles(iniFile, settings.Name_of_input_file, resultFiles);
    if (!report.refused()) report.add(lockTempGr(settings.Name_of_temp_GR_file, locks.tempGr));
    if (!report.refused()) report.add(lockResultDirectory(".", settings.Name_of_temp_GR_file, locks.resultDirectory));
    if (!report.refused()) removeLeftoverTemporaryFiles(resultFiles);
    return report;
}

// The data file as the run read it, taken before the loop, so that an edit
// made while the run goes on is never named. A file that cannot be named
// leaves run-info.txt without it, and the run goes on.
RunSource sourceOfTheRun(const Calculation& calc) {
    RunSource source;
    source.program = "vexo";
    FqData data;
    data.Qmin = calc.data.Qmin;
    data.Qmax = calc.data.Qmax;
    data.dQ = calc.data.dQ;
    data.F.assign(calc.data.Fexp, calc.data.Fexp + calc.data.nQ + 1);
    Reading<DataProvenance> provenance = dataProvenance(calc.settings.Name_of_input_file, data);
    if (provenance.report.refused()) {
        std::string why = provenance.report.refusal.front();
        if (why.size() > 2 && why.compare(why.size() - 2, 2, " !") == 0) why.resize(why.size() - 2);
        writeReport(detailOf(std::string(RUN_INFO_FILE) + " will name no data file: " + why));
    } else {
        source.data = std::move(provenance.value);
    }
    return source;
}

}  // namespace

int runProgram(int argc, char** argv) {
    if (argc >= 2 && isUnknownOption(argv[1])) return refuseUnknownOption(argv[1]);
    openConsole();
    auto cache = std::make_unique<PassCache>();
    return runInvocation(argc, argv, *cache);
}

int runInvocation(int argc, char** argv, PassCache& cache) {
    cache.random = {};
    if (int status = 0; argc >= 2 && answerOption(argv[1], status)) return status;
    showBanner();
    eraseScreen();
    if (argc < 2) return writeSampleIniAndUsage();
    const Reading<Settings> ini = readIni(argv[1]);
    if (writeReport(ini.report)) return STATUS_REFUSED;
    showWarningsBeforeTheRun(ini.report);
    const Settings& settings = ini.value;
    RunLocks locks;
    if (writeReport(prepareResultFiles(settings, argv[1], locks))) return STATUS_REFUSED;
    auto calc = std::make_unique<Calculation>();
    TransformSines kept;
    if (writeReport(startRun(*calc, settings, kept))) return STATUS_REFUSED;
    RunSource source = sourceOfTheRun(*calc);

    // From here a signal only asks the run to stop like q: the loop finishes
    // its pass and every result file is still written, so a batch job killed
    // at its time limit can be continued. start.gr is inside, since a write
    // beyond the file size limit signals too.
    setStopBySignalDeferred(true);
    const bool startWritten = writtenWithoutDetail(writeStartGr("start.gr", directTransformOf(*calc, settings)));
    const LoopEnd end = runMonteCarlo(*calc, cache);

    formAverage(*calc, &kept);
    const bool stopped = end.lastKey == KEY_QUIT || stopSignal() != 0;
    const Result result = resultOf(*calc, settings, end.passes, stopped ? RunEnd::stopped : RunEnd::finished);
    source.end = endReason(end, stopSignal());
    const bool allWritten = writtenWithoutDetail(writeEndOfRunFiles(result, source, "")) && startWritten;
    setScreenMode(TEXT_MODE);
    showExitNotice();
    writeRunSummary(result, end, stopSignal(), allWritten);

    // A status of 128 + N tells a batch system the run can be continued; a
    // stop whose files are not all there must not claim that.
    if (!allWritten) return STATUS_FILE_NOT_WRITTEN;
    if (stopSignal() != 0) return 128 + stopSignal();
    return end.lastKey == KEY_QUIT ? STATUS_QUIT : STATUS_FINISHED;
}

}  // namespace vexo
