// vexo-import: converts a structure-factor table into a vexo input file and, on request, a ready INI file.
// Exit status: 0 success, 1 an input that cannot be used or a file that cannot be written, 2 wrong usage.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "equal_steps.h"
#include "files/file_paths.h"
#include "files/number_format.h"
#include "fq_points.h"
#include "high_q_extension.h"
#include "import_failure.h"
#include "import_output.h"
#include "ini_choices.h"
#include "low_q_extension.h"
#include "number_checks.h"
#include "structure_factor_table.h"

namespace {

// Returned for an ImportFailure, that is, once the command line itself has been accepted.
constexpr int EXIT_BAD_INPUT = 1;
// Stands in for CLI11's own error codes too, so that a script sees one status for wrong usage.
constexpr int EXIT_USAGE = 2;
// vexo refuses an R grid of this many steps or more.
constexpr double MAX_VEXO_R_STEPS = 15000;

// The bytes go through unsigned char because isspace is undefined for negative values, which the
// bytes of a UTF-8 name can be where char is signed.
bool hasBlank(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// vexo reads file names from its INI file as blank-free words.
const CLI::Validator iniWord(
    [](std::string& name) {
        // A validator returns an empty string to accept and a message to refuse.
        if (name.empty()) return std::string("the name is empty");
        if (hasBlank(name)) return "\"" + name + "\" has blanks, and vexo reads the names in its INI file as words";
        return std::string();
    },
    "");

const CLI::Validator stepOrAuto(
    [](std::string& text) {
        // Text that is no number becomes NaN, and NaN > 0 is false, so "abc" is refused together
        // with 0 and -1.
        return text == "auto" || vexo_cli::finiteNumber(text) > 0 ? std::string()
                                                                  : text + " is neither a positive number nor auto";
    },
    "");

const CLI::Validator columnNumber(
    [](std::string& text) {
        // NaN fails the comparisons as well. The test against floor refuses 2.5, and the upper
        // limit keeps the value well within an int.
        const double column = vexo_cli::finiteNumber(text);
        return column >= 1 && column <= 1000 && column == std::floor(column)
                   ? std::string()
                   : text + " is not a column number from 1 to 1000";
    },
    "");

// vexo is run in the directory of its INI file, so the INI file names the input file from there.
std::string nameSeenFromIni(const std::string& outputPath, const std::string& iniPath) {
    namespace fs = std::filesystem;
    // With the output data/vexo.iff and the INI file runs/a.ini, the INI file names
    // ../data/vexo.iff. The paths are worked out as text, so neither file has to exist yet.
    fs::path iniDirectory = fs::absolute(iniPath).lexically_normal().parent_path();
    return fs::absolute(outputPath).lexically_normal().lexically_relative(iniDirectory).generic_string();
}

// Shared by CLI11's failures and the checks made after parsing, so both kinds read alike.
std::string usageText(const std::string& message) {
    return "vexo-import: " + message + "\nRun with --help for more information.\n";
}

// Printed once, whether the import then succeeds or not: a warning may tell why it failed.
void printNotes(std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::cerr << "vexo-import: " << note << "\n";
    // Emptied so that a later call, after the INI file is written or in the catch block, prints
    // only what was added since.
    notes.clear();
}

// The first shell's form beyond the last point, from a fit to the points; throws the fit's refusal.
physics::HighQExtension extendHighQ(const std::vector<FQPoint>& points, double factor, double Rmax,
                                    const std::string& inputPath, std::vector<std::string>& notes) {
    std::vector<double> Q, F;
    for (const FQPoint& p : points) {
        Q.push_back(p.Q);
        F.push_back(p.F);
    }
    // The last argument is the Q to reach: data up to 20 with a factor of 1.5 are extended towards
    // 30.
    physics::HighQExtension extension = physics::extendToHighQ(Q, F, Rmax, factor * Q.back());
    // A refused fit stops the import, as there is no form to continue the data with.
    if (!extension.fit.fitted)
        throw ImportFailure(inputPath + ": --extend-high-q: the first shell's form does not describe the data: " +
                            extension.fit.refusal);
    std::string note = "--extend-high-q " + vexo::generalText(factor) + ": added " +
                       std::to_string(extension.Q.size()) + (extension.Q.size() == 1 ? " point" : " points");
    // The extension may hold no points, and front() and back() of an empty vector are undefined.
    if (!extension.Q.empty())
        note += " from Q = " + vexo::generalText(extension.Q.front()) + " to " + vexo::generalText(extension.Q.back());
    notes.push_back(note + " with the first shell's form: " + physics::describeFit(extension.fit));
    return extension;
}

// Returns the status, so that main can report and leave in one statement.
int usageError(const std::string& message) {
    std::cerr << usageText(message);
    return EXIT_USAGE;
}

}  // namespace

// Runs in a fixed order: declare the options, parse them, check how they fit together and that no
// file name collides, then read, derive and write. Wrong usage is found before the input is
// opened. Notes gather in one list and are printed before the first file is written, or on failure
// ahead of the error.
int main(int argc, char** argv) {
    CLI::App app{
        "Converts a structure-factor table into a vexo input file: (Q, F(Q)) pairs on equal Q steps, "
        "F(Q) = Q[S(Q) - 1].",
        "vexo-import"};
    app.set_version_flag("--version", std::string("vexo-import ") + VEXO_VERSION);
    // Without this CLI11 would word its errors in its own way; they now start with the program's
    // name like the others.
    app.failure_message([](const CLI::App*, const CLI::Error& error) { return usageText(error.what()); });
    app.footer(
        "Header lines (any line that is not all numbers, before the data) and comments (from '#' on) are skipped.\n"
        "Points at or below Q = 0 are dropped. Unequal Q steps are resampled by linear interpolation.\n"
        "Exit status: 0 success, 1 an input that cannot be used, 2 wrong usage.");

    std::string inputPath;
    app.add_option("input", inputPath, "structure-factor table: columns separated by blanks, tabs or commas")
        ->required()
        ->type_name("FILE");
    // Held as text and turned into a Quantity after parsing.
    std::string quantityName;
    app.add_option("-t,--quantity", quantityName,
                   "what the value column holds: S for S(Q), F for F(Q) = Q[S(Q) - 1], i for i(Q) = S(Q) - 1")
        ->required()
        ->type_name("QUANTITY")
        ->check(CLI::IsMember({"S", "F", "i"}));
    // The initial pair applies when -c is absent, and capture_default_str shows it in the help.
    std::vector<int> columns{1, 2};
    app.add_option("-c,--columns", columns, "columns of Q and of the value, counted from 1, e.g. 2,3")
        ->expected(2)
        ->delimiter(',')
        ->allow_extra_args(false)  // else a vector option takes the input file after it
        ->type_name("Q,VALUE")
        ->check(columnNumber)
        ->capture_default_str();
    // Options write straight into this struct, so its defaults are those of the command line. For
    // --qmin and --qmax the option pointers are kept, because the value alone does not tell
    // whether the user gave it.
    PointSelection selection;
    CLI::Option* qminOption =
        app.add_option("--qmin", selection.qmin, "drop points below this Q (1/A)")->type_name("Q");
    CLI::Option* qmaxOption =
        app.add_option("--qmax", selection.qmax, "drop points above this Q (1/A)")->type_name("Q");
    int linesToSkip = 0;
    app.add_option("--skip", linesToSkip, "ignore this many lines at the top whatever they hold")
        ->type_name("N")
        ->check(vexo_cli::nonNegativeNumber);
    // Relative to the mean step: with steps of 0.05, a deviation of up to 5e-8 counts as equal.
    double stepTolerance = 1e-6;
    app.add_option("--step-tolerance", stepTolerance,
                   "Q steps that differ from their mean by at most this fraction count as equal")
        ->type_name("FRACTION")
        ->check(vexo_cli::nonNegativeNumber)
        ->capture_default_str();
    // The pointer serves only to decide on the note; the factor itself is applied in the selector,
    // where the default of 1 changes nothing.
    CLI::Option* scaleOption =
        app.add_option("--scale", selection.scale,
                       "multiply S(Q) - 1, and so F(Q), by this factor as the points are read, before anything is "
                       "derived from them (the resampling, --extend-low-q, --rdown auto, the density check): "
                       "S(Q) = 1 + FACTOR (S - 1) for -t S, FACTOR F for -t F, FACTOR i for -t i")
            ->type_name("FACTOR")
            ->check(vexo_cli::positiveNumber);
    bool extendLowQ = false;
    app.add_flag("--extend-low-q", extendLowQ,
                 "add points on the data's Q grid from the first point down to the first grid point above 0, with "
                 "S(Q) held at the mean of the first " +
                     std::to_string(LOW_Q_LEVEL_POINTS) + " points");
    // Whether to extend is asked of the option's count, so this 0 is never used as a factor.
    double highQFactor = 0;
    CLI::Option* highQOption =
        app.add_option(
               "--extend-high-q", highQFactor,
               "add points on the data's Q grid from the last point up to FACTOR x Qmax with F(Q) of the "
               "first shell's form, A sin(Q r1 + phi) exp(-s^2 Q^2/2), fitted to the top of the measured "
               "points (after --scale and the resampling, never to the points --extend-low-q adds); "
               "the output file's name with .measured added, written beside it, tells vexo-scan which points were "
               "measured")
            ->type_name("FACTOR")
            ->check(CLI::Validator(
                [](std::string& text) {
                    // A factor of exactly 1 is refused too, as it would end at the last measured
                    // point.
                    return vexo_cli::finiteNumber(text) > 1 ? std::string() : text + " is not a number above 1";
                },
                ""));
    std::string outputPath = "vexo.iff";
    app.add_option("-o,--output", outputPath, "vexo input file to write")
        ->type_name("FILE")
        ->check(iniWord)
        ->capture_default_str();

    std::string iniPath;
    CLI::Option* iniOption =
        app.add_option("--ini", iniPath,
                       "also write a ready INI file for vexo: its sample values but those of the options below")
            ->type_name("FILE");
    // ro0 and Rmax are used without --ini as well: the density check takes the one and the high-Q
    // extension the other.
    IniValues ini;
    CLI::Option* ro0Option = app.add_option("--ro0", ini.ro0,
                                            "number density in atoms/A^3 for the INI file; with or without --ini, "
                                            "the data are checked against it")
                                 ->type_name("RHO")
                                 ->check(vexo_cli::positiveNumber);
    CLI::Option* tempOption = app.add_option("--temp-gr", ini.tempGrFile, "temp G(R) file named in the INI file")
                                  ->type_name("FILE")
                                  ->check(iniWord)
                                  ->capture_default_str();
    // Text, because the option also takes the word auto. The default goes through the same
    // conversion to a number after parsing as a value the user types.
    std::string dRText = vexo::generalText(ini.dR);
    CLI::Option* dROption =
        app.add_option("--dR", dRText,
                       "R step for the INI file (A), or auto: a quarter of the resolution pi/Qmax of the data, "
                       "rounded down to 1, 2 or 5 times a power of ten (0.05 for Qmax 12, 0.02 for Qmax 25), and "
                       "the next such step where that makes fewer than 16 or 15000 or more steps up to Rmax")
            ->type_name("STEP|auto")
            ->check(stepOrAuto)
            ->capture_default_str();
    CLI::Option* RmaxOption = app.add_option("--Rmax", ini.Rmax, "largest R for the INI file (A)")
                                  ->type_name("R")
                                  ->check(vexo_cli::positiveNumber)
                                  ->capture_default_str();
    // Stays empty unless --rdown is given, and that is how the choice is tested later.
    std::string rdownChoice;
    CLI::Option* rdownOption =
        app.add_option("--rdown", rdownChoice,
                       "auto: turn on the low-R constraint in the INI file, with Rdown where g(R) of the direct "
                       "transform rises through 1/2 below its first peak, less pi/Qmax")
            ->type_name("auto")
            ->check(CLI::IsMember({"auto"}).description(""));
    // An INI file needs a density for the user's own sample, so the default ro0 is never written
    // unasked. A missing partner is a parse error and ends with status 2.
    iniOption->needs(ro0Option);
    // These four change only what the INI file says, so without --ini they are refused instead of
    // being silently ignored.
    for (CLI::Option* option : {tempOption, dROption, RmaxOption, rdownOption}) option->needs(iniOption);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // exit() prints the help, the version or the error. It returns 0 for the first two, and
        // its other codes become 2.
        return app.exit(error) == 0 ? 0 : EXIT_USAGE;
    }

    // expected(2) makes sure that both entries are there.
    selection.qColumn = columns[0];
    selection.valueColumn = columns[1];
    // IsMember let only S, F and i through, so the last branch can only mean i.
    selection.quantity = quantityName == "S" ? Quantity::S : quantityName == "F" ? Quantity::F : Quantity::i;
    // A limit of 0 is a proper value, so the count decides and not the number. Equal limits pass
    // the check below and keep points at just that Q.
    selection.hasQmin = qminOption->count() > 0;
    selection.hasQmax = qmaxOption->count() > 0;
    if (selection.hasQmin && selection.hasQmax && selection.qmin > selection.qmax) {
        return usageError("--qmin is above --qmax");
    }
    const bool autoRStep = dRText == "auto";
    if (!autoRStep) ini.dR = vexo_cli::finiteNumber(dRText);
    if (!iniPath.empty()) {
        // Rmax = 800 with dR = 0.05 would make 16000 steps and is refused here. An automatic step
        // is left out, since it is chosen to fit the grid once Qmax is known.
        if (!autoRStep && std::floor(ini.Rmax / ini.dR) >= MAX_VEXO_R_STEPS) {
            return usageError("--Rmax / --dR makes 15000 or more R steps; vexo takes at most 14999");
        }
        ini.inputFile = nameSeenFromIni(outputPath, iniPath);
        // The -o name has passed the check for blanks, but the relative path can bring in a
        // directory that has one: run inside "my data" with --ini ../run.ini, vexo.iff becomes "my
        // data/vexo.iff".
        if (hasBlank(ini.inputFile)) {
            return usageError("the INI file would name the input file \"" + ini.inputFile +
                              "\", which has blanks; put the INI file beside it");
        }
    }

    // Before anything is read or written: what the import writes never takes the place of what it reads, nor
    // of the other file it writes, by whatever path or link the names lead to it.
    struct Written {
        // Says which role the file has, for the messages; the path stays as the user typed it.
        std::string what;
        std::string path;
    };
    // The output file comes first and the INI file, if there is one, second. The checks below rely
    // on this order.
    std::vector<Written> written{{"the output file (-o)", outputPath}};
    if (!iniPath.empty()) written.push_back({"the INI file (--ini)", iniPath});
    for (const Written& file : written) {
        // Files are compared, not spellings, so ./a.txt and a.txt count as one.
        if (vexo::sameFile(file.path, inputPath)) {
            return usageError(file.what + " " + file.path + " is the input file " + inputPath +
                              "; vexo-import never writes over a file it reads: give it another name");
        }
    }
    if (written.size() == 2 && vexo::sameFile(outputPath, iniPath)) {
        return usageError(written[0].what + " " + outputPath + " and " + written[1].what + " " + iniPath +
                          " are the same file: give them different names");
    }
    if (highQOption->count() > 0) {
        // The extension writes a third file whose name the user never typed, so a clash with it
        // has to be explained.
        const std::string companion = physics::measuredPointsPath(outputPath);
        // written.back() is the INI file when one is asked for, else the output file itself.
        for (const Written& other : std::vector<Written>{{"the input file", inputPath}, written.back()}) {
            if (vexo::sameFile(companion, other.path))
                return usageError("the list of measured points " + companion + " is " + other.what + " " + other.path +
                                  ": give the output file another name");
        }
    }
    std::vector<Written> touched = written;
    touched.push_back({"the input file", inputPath});
    for (const Written& file : written) {
        for (const Written& other : touched) {
            // Each output is first written under its temporary name, which truncates whatever is
            // there: with -o a.iff, an input called a.iff.vexo-import-tmp would be lost. The
            // comparison of paths skips the file's own entry.
            if (other.path != file.path && vexo::sameFile(temporaryName(file.path), other.path)) {
                return usageError(file.what + " " + file.path + " is written by way of the temporary file " +
                                  temporaryName(file.path) + ", which is " + other.what + " " + other.path +
                                  ": give one of them another name");
            }
        }
    }

    // Declared outside the try block, so that notes gathered before a failure can still be printed
    // in the catch.
    std::vector<std::string> notes;
    try {
        FQPointSelector selector(selection, inputPath);
        // Rows go to the selector as they are read, so the whole table is never held in memory.
        readStructureFactorFile(inputPath, linesToSkip, [&](const tables::NumberRow& row) { selector.take(row); });
        // points() has to run first: it guarantees at least two points with increasing Q, and
        // onEqualSteps reads the second point and divides by the number of steps.
        std::vector<FQPoint> points = onEqualSteps(selector.points(notes), stepTolerance, notes);
        // Fitted to the measured points alone, before --extend-low-q; added after everything else, so that
        // the checks and the INI's choices see the measured points only.
        std::optional<physics::HighQExtension> highQ;
        // Rmax can be given only together with --ini; without it the fit gets the default of 20.
        if (highQOption->count() > 0) highQ = extendHighQ(points, highQFactor, ini.Rmax, inputPath, notes);
        if (extendLowQ) {
            LowQExtension extension = extendToLowQ(points, inputPath);
            notes.push_back(extensionNote(extension));
            // From here on the low-Q points count as part of the data for the density check and
            // both automatic choices.
            points = std::move(extension.points);
        }
        if (scaleOption->count() > 0) {
            notes.push_back("--scale " + vexo::generalText(selection.scale) +
                            ": S(Q) - 1, and so F(Q), multiplied by " + vexo::generalText(selection.scale) +
                            " as read");
        }
        if (ro0Option->count() > 0) checkDensityAgainstRo0(points, ini.ro0, selection.scale, notes);
        // The step comes before Rdown, whose rule reads ini.dR.
        if (autoRStep) chooseRStepFromData(points, ini, notes);
        if (!rdownChoice.empty()) chooseRdownFromData(points, inputPath, ini, notes);
        // Taken just before the high-Q points are appended, so it marks where they begin in the
        // output file.
        std::size_t measured = points.size();
        if (highQ) {
            // They go at the end, since their Q lies above the last point and the file must stay
            // in order of Q.
            for (std::size_t k = 0; k < highQ->Q.size(); ++k) points.push_back({highQ->Q[k], highQ->F[k]});
            // The selector and the low-Q extension have checked their own totals, but not this
            // one. A failure here still comes before anything is written.
            if (points.size() > static_cast<std::size_t>(MAX_VEXO_POINTS))
                throw ImportFailure(inputPath + ": extended to high Q, the data would have " +
                                    std::to_string(points.size()) + " points; vexo reads at most " +
                                    std::to_string(MAX_VEXO_POINTS));
        }
        // Printed ahead of the writing, so the warnings reach the user even if the disk then
        // refuses a file.
        printNotes(notes);
        writeWholeFile(outputPath, vexoInputText(points));
        // The companion says which points were measured; an import without the extension leaves none behind
        // to mislabel the new data.
        const std::string companion = physics::measuredPointsPath(outputPath);
        if (highQ) {
            // Carries the count of points before the extension, the factor and the fit, so it
            // matches the output file just written.
            writeWholeFile(companion, physics::measuredPointsText({measured, highQFactor}, highQ->fit));
        } else {
            std::error_code error;
            // remove() returns false both for a file that is not there and for a failure, hence
            // the question whether it exists. The forms with an error code do not throw, so a
            // failure ends as an ImportFailure with status 1.
            if (std::filesystem::exists(companion, error) && !std::filesystem::remove(companion, error))
                throw ImportFailure("cannot remove " + companion + " of an earlier import: " + error.message());
        }
        // The INI file is written last, once the input file it names is in place.
        if (!iniPath.empty()) {
            writeWholeFile(iniPath, iniText(ini));
            // Added only now, because it speaks of the INI file as something that exists.
            notes.push_back(weightsNote(iniPath));
            printNotes(notes);
        }
    } catch (const ImportFailure& failure) {
        // Notes come before the error, as a count of dropped points often explains it. Those
        // already printed have been cleared and do not appear twice.
        printNotes(notes);
        std::cerr << "vexo-import: " << failure.what() << "\n";
        return EXIT_BAD_INPUT;
    }
    return 0;
}
