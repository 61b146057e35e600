// vexo-plot: the figure of a finished vexo run, from the result files in its directory, as SVG and PNG.
// Exit status: 0 success, 1 a result file that cannot be used or a figure that cannot be written, 2 wrong usage.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

#include "figure_output.h"
#include "plot_failure.h"
#include "result_files.h"

namespace {

constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
// Beyond this a PNG takes gigabytes while it is drawn.
constexpr double MAX_PIXELS_PER_SIDE = 10000;

// Shared by the parser's failure message and the pixel limit checked in main, so both kinds of
// wrong usage read alike.
std::string usageText(const std::string& message) {
    return "vexo-plot: " + message + "\nRun with --help for more information.\n";
}

// "figure", "figure.svg" and "figure.png" all mean the pair figure.svg and figure.png.
std::string withoutFigureExtension(const std::string& base) {
    // Only these two extensions are dropped: a base of "run-2.5" has the extension ".5" and must
    // keep it.
    std::filesystem::path path(base);
    if (path.extension() == ".svg" || path.extension() == ".png") path.replace_extension();
    return path.string();
}

// Turns a PlotFailure from reading or writing into a message and exit status 1; other exceptions
// pass through.
int plot(const std::filesystem::path& runDirectory, const std::string& referencePath, const std::string& base,
         FigureSize size) {
    try {
        std::vector<std::string> warnings;
        RunResults run = readRunResults(runDirectory, warnings);
        // Printed before the reference is read, so the warnings appear even if a later step fails.
        for (const std::string& warning : warnings) std::cerr << "vexo-plot: " << warning << "\n";
        std::optional<ReferenceGr> reference;
        if (!referencePath.empty()) reference = readReferenceGr(referencePath);
        // The pointer looks into the optional above, which lives until writeFigure returns; null
        // means that no reference was asked for.
        const ReferenceGr* shown = reference ? &*reference : nullptr;
        writeFigure(base, run, shown, size);
    } catch (const PlotFailure& failure) {
        std::cerr << "vexo-plot: " << failure.what() << "\n";
        return EXIT_BAD_INPUT;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Draws the figure of a finished vexo run: G(R) of the run over the direct transform of the data with their "
        "difference, g(R), and F(Q) of the run over the data with the residual.",
        "vexo-plot"};
    app.set_version_flag("--version", std::string("vexo-plot ") + VEXO_VERSION);
    app.failure_message([](const CLI::App*, const CLI::Error& error) { return usageText(error.what()); });
    app.footer(
        "Reads start.gr, final.gr and final.iff from the run directory, and final-sigma.gr (vexo-scan --replicas) or "
        "result.gr, drawn as a band (the noise's, and the total's where the file has it), when it is there; a band "
        "whose R and G are not those of final.gr is refused, one older than final.gr warned of. The title names the "
        "data file, lambda, miu and Rdown from run.ini (or the directory's only INI file). Writes BASE.svg and "
        "BASE.png.\n"
        "Exit status: 0 success, 1 a result file that cannot be used, 2 wrong usage.");

    // The options are bound to these variables by reference, so they must live until parsing is
    // over, and their values before it are the defaults that the help shows.
    std::string runDirectory = ".";
    app.add_option("run-directory", runDirectory, "directory of the run")->type_name("DIR")->capture_default_str();
    std::string referencePath;
    app.add_option("-r,--reference", referencePath, "reference G(R) to compare with: columns R, G; '#' comments")
        ->type_name("FILE");
    std::string base;
    app.add_option("-o,--output", base, "the figure files BASE.svg and BASE.png (default: DIR/figure)")
        ->type_name("BASE");
    // By default 7 by 8 inches at 300 dpi, a PNG of 2100 by 2400 pixels.
    FigureSize size{7, 8, 300};
    // The empty description on the range check keeps its text out of the help; the limits still
    // hold when parsing.
    app.add_option("--width", size.widthInches, "width in inches")
        ->type_name("INCHES")
        ->check(CLI::Range(2.0, 20.0).description(""))
        ->capture_default_str();
    app.add_option("--height", size.heightInches, "height in inches")
        ->type_name("INCHES")
        ->check(CLI::Range(3.0, 20.0).description(""))
        ->capture_default_str();
    app.add_option("--dpi", size.dotsPerInch, "resolution of the PNG file")
        ->type_name("DPI")
        ->check(CLI::Range(50.0, 2400.0).description(""))
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 also throws for --help and --version. Its exit prints what is due and returns 0
        // for those two; its various error codes all become 2 here.
        return app.exit(error) == 0 ? 0 : EXIT_USAGE;
    }
    // The single limits are not enough, as 20 inches at 2400 dpi would pass them with 48000
    // pixels. A side of exactly 10000, such as 8 inches at 1250 dpi, is still accepted.
    if (std::max(size.widthInches, size.heightInches) * size.dotsPerInch > MAX_PIXELS_PER_SIDE) {
        std::cerr << usageText("--dpi makes a PNG side larger than 10000 pixels");
        return EXIT_USAGE;
    }
    // Set only after parsing, because it depends on the run directory: "runs/a" gives
    // "runs/a/figure".
    if (base.empty()) base = (std::filesystem::path(runDirectory) / "figure").string();

    int status = plot(runDirectory, referencePath, withoutFigureExtension(base), size);
    // Hands back cairo's and fontconfig's caches, so that a leak checker sees only real leaks.
    cairo_debug_reset_static_data();
    // Comes after cairo's reset, since cairo's font caches hold fontconfig objects. Both need the
    // drawing to be over, which it is once plot has returned.
    FcFini();
    return status;
}
