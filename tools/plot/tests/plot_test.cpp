// vexo-plot run on a small run directory that the test writes in vexo's result-file layout: the figure files
// it must write, and the refusals of result files it cannot use.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>

#include "tool_test.h"
#include "xml_check.h"

namespace fs = std::filesystem;

namespace {

using tool_test::Outcome;
using tool_test::readFile;
using tool_test::writeFile;

// With %g a value keeps six significant digits: -0.1570796 becomes "-0.15708". Files written from
// the same formula therefore carry the same text, which is how the R and G of a band file here
// match final.gr within the tool's tolerances. The longest %g text, such as "-1.23457e-308", has
// 13 characters and fits the buffer.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A run of 40 R steps and 30 Q points, columns separated as vexo separates them.
constexpr int N_G = 40;
// A quarter is exact in binary and 40 steps end at R = 10, so R prints without rounding. One case
// below relies on this when it searches a file for the text "0.25".
constexpr double D_R = 0.25;
// runIni gives the same value as ro0.
constexpr double RO0 = 0.05;

// Below R = 2 this is the line on which pairFunction is 0; from R = 2 on it is a damped sine. The
// largest |G| on the grid is about 1.1, at R = 1.75, so the tool's G tolerance of 1e-5 of it is
// about 1.1e-5. At R = 0.25 the value is -0.15708, which the messages expected below quote.
double sampleG(double R) { return R < 2 ? -4 * std::numbers::pi * RO0 * R : std::sin(3 * R) * std::exp(-R / 4); }

// R must not be 0: with G = 0 the quotient is 0/0, a NaN, and the reader refuses a file that holds
// one. The callers write the row of R = 0 as plain zeros instead.
double pairFunction(double G, double R) { return G / (4 * std::numbers::pi * RO0 * R) + 1; }

// Three columns R, G and g after a row of zeros for R = 0, 41 rows in all. The ripple 0.1 sin(11R)
// added to sampleG is what finalGr takes away again in its third column, so the two files agree
// with each other.
std::string startGr() {
    std::string text = "0     0     0\n";
    for (int i = 1; i <= N_G; ++i) {
        double R = i * D_R;
        double G = sampleG(R) + 0.1 * std::sin(11 * R);
        text += number(R) + "     " + number(G) + "     " + number(pairFunction(G, R)) + "\n";
    }
    return text;
}

std::string finalGr() {
    std::string text = "0     0     0      0\n";
    for (int i = 1; i <= N_G; ++i) {
        double R = i * D_R;
        double G = sampleG(R);
        double difference = -0.1 * std::sin(11 * R);
        text += number(R) + "     " + number(G) + "     " + number(difference) + "      " + number(pairFunction(G, R)) +
                "\n";
    }
    return text;
}

// Q runs from 0.2 to 8.9 in 30 rows, with no row of zeros in front. The third column is the
// residual, from which the tool gets the data as the second column minus the third.
std::string finalIff() {
    std::string text;
    for (int j = 0; j < 30; ++j) {
        double Q = 0.2 + j * 0.3;
        text += number(Q) + "     " + number(std::sin(Q) * std::exp(-Q / 6)) + "     " +
                number(0.02 * std::cos(7 * Q)) + "\n";
    }
    return text;
}

// Has a whole-line comment and one after the numbers of a row, so that a run with -r passes
// through both kinds. Four rows of numbers remain, on a grid unlike the run's: a reference need
// not share it.
const std::string referenceGr = "# R  G(R) from elsewhere\n0 0\n2.5 0.8   # a comment\n5 -0.3\n10 0\n";

// Each test starts from a good run in dir/run, and then adds files to it or spoils some. What a
// test doesn't add is absent: no INI file, so no title, and no band file.
class PlotTest : public tool_test::ToolTest {
protected:
    // The base class's set-up comes first. No INI file is written here, and the tool is silent
    // about a missing one, so tests may expect an empty stderr.
    void SetUp() override {
        ToolTest::SetUp();
        fs::create_directories(dir / "run");
        writeFile(dir / "run" / "start.gr", startGr());
        writeFile(dir / "run" / "final.gr", finalGr());
        writeFile(dir / "run" / "final.iff", finalIff());
        writeFile(dir / "reference.gr", referenceGr);
    }

    // The options hold paths relative to workingDirectory, itself taken from dir. That is why the
    // expected messages name files as "run/final.gr", whatever the temporary directory is called.
    Outcome plot(const std::string& options, const std::string& workingDirectory = ".") {
        return runTool(VEXO_PLOT_BINARY, options, dir / workingDirectory);
    }
};

// width and height are compared as text with the unit, at 72 points an inch: a figure 3.5 inches
// wide gives "252pt". The checks don't stop the test at a failure, so one bad file reports all its
// problems at once.
void expectValidSvg(const fs::path& path, const std::string& width, const std::string& height) {
    std::string svg = readFile(path);
    XmlCheck xml = checkXml(svg);
    EXPECT_EQ(xml.problem, "") << path;
    EXPECT_EQ(xml.rootName, "svg");
    EXPECT_EQ(xml.rootAttributes["width"], width);
    EXPECT_EQ(xml.rootAttributes["height"], height);
    EXPECT_GT(xml.elements, 100) << "curves, ticks and glyphs are elements";
    // A point that is not finite must break a curve, never reach the path data.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    // The search covers the whole file, so the letters "inf" or "nan" in an id or in plain text
    // would fail it too, not just a coordinate.
    EXPECT_EQ(svg.find("inf"), std::string::npos);
}

// Everything stays 0 for a file that cannot be read as a PNG, so a missing or damaged figure fails
// a test's check of the width.
struct Pixels {
    int width = 0;
    int height = 0;
    int run = 0;         // blue of the run's curves
    int difference = 0;  // red of the difference strips
};

// Counts the pixels of two colours, which shows that curves were drawn without comparing images.
// Cairo returns an error surface rather than null when it cannot read the file, so the status is
// checked before the data, and the surface is destroyed on either path.
Pixels readPng(const fs::path& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    Pixels pixels;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        pixels.width = cairo_image_surface_get_width(image);
        pixels.height = cairo_image_surface_get_height(image);
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                // Native-endian 0xAARRGGBB words.
                std::uint32_t word;
                // The stride is in bytes and can be larger than four times the width, so a row
                // starts at y * stride and not at y * width * 4. The copy avoids reading the bytes
                // through a pointer of another type.
                std::memcpy(&word, data + y * stride + 4 * x, 4);
                int red = (word >> 16) & 0xff, green = (word >> 8) & 0xff, blue = word & 0xff;
                // The margins count strong colour only. Full rgb(0%,32%,70%) is about 0, 82, 179
                // and passes both. The same colour at opacity 0.25 over white is about 191, 212,
                // 236: blue exceeds red by just 45, so a pale band isn't taken for a curve. Greys
                // have equal parts and don't count.
                if (blue > red + 80 && blue > green + 40) ++pixels.run;
                if (red > blue + 80 && red > green + 80) ++pixels.difference;
            }
        }
    }
    cairo_surface_destroy(image);
    return pixels;
}

TEST_F(PlotTest, WritesAnSvgAndAPngOfTheRun) {
    // Without -o the figures go into the run directory under the name figure. The default page is
    // 504 by 576 points, 7 by 8 inches, so 60 dpi gives 420 by 480 pixels.
    Outcome outcome = plot("run --dpi 60");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    expectValidSvg(dir / "run" / "figure.svg", "504pt", "576pt");
    Pixels png = readPng(dir / "run" / "figure.png");
    EXPECT_EQ(png.width, 420);
    EXPECT_EQ(png.height, 480);
    // A lower bound far from an exact count, since smoothing at the edges of a line varies the
    // number of strongly coloured pixels.
    EXPECT_GT(png.run, 300);
    EXPECT_GT(png.difference, 100);
}

TEST_F(PlotTest, SizeOutputNameAndReference) {
    // The directory has to be there beforehand: the tool doesn't create it, as the
    // unwritable_output case below shows.
    fs::create_directories(dir / "figures");
    Outcome outcome = plot("run -r reference.gr --width 3.5 --height 5 --dpi 100 -o figures/silica.png");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    expectValidSvg(dir / "figures" / "silica.svg", "252pt", "360pt");
    Pixels png = readPng(dir / "figures" / "silica.png");
    EXPECT_EQ(png.width, 350);
    EXPECT_EQ(png.height, 500);
    // The ending .png of the -o name is replaced for the SVG, not added to.
    EXPECT_FALSE(fs::exists(dir / "figures" / "silica.png.svg"));
}

// A figure is replaced only once it is whole; a figure that is a link stays one, and its target is replaced.
TEST_F(PlotTest, ReplacesOldFiguresAndWritesThroughLinks) {
    fs::create_directories(dir / "kept");
    writeFile(dir / "kept" / "figure.svg", "old");
    // A relative link target is resolved from the directory of the link, so this one leads from
    // dir/run to dir/kept/figure.svg.
    fs::create_symlink("../kept/figure.svg", dir / "run" / "figure.svg");
    writeFile(dir / "run" / "figure.png", "old");
    Outcome outcome = plot("run --dpi 50");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::is_symlink(dir / "run" / "figure.svg"));
    expectValidSvg(dir / "kept" / "figure.svg", "504pt", "576pt");
    // At 50 dpi 7 inches are 350 pixels. The old content is no PNG and would give 0.
    EXPECT_EQ(readPng(dir / "run" / "figure.png").width, 350);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "run"), fs::directory_iterator{}), 5)
        << "three result files and two figures, no temporary file";
}

TEST_F(PlotTest, DefaultRunDirectoryIsTheCurrentOne) {
    // The tool runs inside the run directory with no directory named, so it must find the result
    // files there and write the figures beside them.
    Outcome outcome = plot("--dpi 50", "run");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(dir / "run" / "figure.svg"));
    EXPECT_TRUE(fs::exists(dir / "run" / "figure.png"));
}

// final-sigma.gr of the run: R, G and sigma of the noise, and with total, sigma in total as a fourth column.
// rows and shift make one of another run.
std::string sigmaGr(bool total = false, int rows = N_G, double shift = 0) {
    // rows doesn't count the row of zeros: 20 gives 21 rows against the 41 of final.gr. That row
    // isn't shifted either, so with a shift the first difference is at R = 0.25. Sigma stays
    // between 0.05 and 0.15, and the total is twice the noise because the tool drops a total
    // column equal to the noise.
    std::string text = total ? "0     0     0     0\n" : "0     0     0\n";
    for (int i = 1; i <= rows; ++i) {
        double R = i * D_R;
        double sigma = 0.1 + 0.05 * std::sin(R);
        text += number(R) + "     " + number(sampleG(R) + shift) + "     " + number(sigma) +
                (total ? "     " + number(2 * sigma) : "") + "\n";
    }
    return text;
}

// result.gr of the run as vexo-scan writes it: a '#' header, then R, G, sigma noise, sigma total, g.
std::string resultGr() {
    // The '#' line is skipped by the reader and is no row of numbers. R = 0 is treated apart in
    // the loop: pairFunction would divide by zero there, and sampleG would give a negative zero,
    // printed as "-0".
    std::string text = "# R  G  sigma_noise  sigma_total  g\n";
    for (int i = 0; i <= N_G; ++i) {
        double R = i * D_R;
        double G = i == 0 ? 0 : sampleG(R);
        double sigma = 0.1 + 0.05 * std::sin(R);
        text += number(R) + " " + number(G) + " " + number(sigma) + " " + number(2 * sigma) + " " +
                number(i == 0 ? 0 : pairFunction(G, R)) + "\n";
    }
    return text;
}

// The path data of every shape filled in the band's colour at this opacity (the noise band's by default, the
// total band's at 0.12), in the order drawn.
std::vector<std::string> bandPaths(const std::string& svg, const std::string& opacity = "0.25") {
    // Matches the SVG text as cairo writes it, up to the quote that opens the path data, so the
    // data begin right behind the match. The semicolon after the opacity keeps 0.12 from matching
    // a longer number such as 0.125. A change of the band's colour or opacity in the tool has to
    // be made here too, or the list comes back empty.
    const std::string fill = "fill:rgb(0%,32%,70%);fill-opacity:" + opacity + ";\" d=\"";
    std::vector<std::string> paths;
    for (std::size_t at = svg.find(fill); at != std::string::npos; at = svg.find(fill, at)) {
        // Moving past the match also makes the next search start behind it; otherwise the loop
        // would find the same shape for ever.
        at += fill.size();
        paths.push_back(svg.substr(at, svg.find('"', at) - at));
    }
    return paths;
}

int count(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

TEST_F(PlotTest, DrawsTheSpreadOverReplicasAsABandOnlyWhenTheRunHasOne) {
    // Drawn before the run has a band file, as the figure to compare the banded one with.
    ASSERT_EQ(plot("run --dpi 50 -o plain").status, 0);
    EXPECT_TRUE(bandPaths(readFile(dir / "plain.svg")).empty());

    writeFile(dir / "run" / "final-sigma.gr", sigmaGr());
    Outcome outcome = plot("run --dpi 50 -o banded");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    expectValidSvg(dir / "banded.svg", "504pt", "576pt");
    std::vector<std::string> paths = bandPaths(readFile(dir / "banded.svg"));
    // G(R) and the difference strip, each a band and its legend sample.
    ASSERT_EQ(paths.size(), 4u);
    // Rows 0 .. 40 in one piece, outlined along both edges.
    for (std::size_t band : {0, 2}) {
        // One closing Z means one closed outline. With 41 points along each edge, 82 in all, it
        // has one move and at least 80 lines; a band broken at some row would fall into several
        // pieces.
        EXPECT_EQ(count(paths[band], 'Z'), 1) << paths[band];
        EXPECT_GE(count(paths[band], 'L'), 2 * N_G) << paths[band];
    }
    EXPECT_EQ(count(paths[1], 'L'), 3) << "a legend sample is a rectangle";
    // A plain comparison inside EXPECT_TRUE keeps the bytes of two images out of the failure
    // message.
    EXPECT_TRUE(readFile(dir / "banded.png") != readFile(dir / "plain.png"));

    // Where the band falls short of the bias (up to the minimum after G's highest peak) the G frame is
    // shaded, and its legend says so; without a band there is nothing to fall short.
    const std::string shaded = "fill:rgb(55%,55%,55%);fill-opacity:0.1;";
    // Counts places in the text. Unlike bandPaths it doesn't need the path data, just whether the
    // shading is there and how often.
    auto occurrences = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(occurrences(readFile(dir / "banded.svg"), shaded), 2) << "the region and its legend sample";
    EXPECT_EQ(occurrences(readFile(dir / "plain.svg"), shaded), 0);
}

// A fourth column, sigma in total, is drawn as a second, lighter band beneath the noise band, in both frames.
TEST_F(PlotTest, DrawsTheTotalBandBeneathTheNoiseBandWhereTheFileHasOne) {
    writeFile(dir / "run" / "final-sigma.gr", sigmaGr(true));
    Outcome outcome = plot("run --dpi 50 -o both");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::string svg = readFile(dir / "both.svg");
    std::vector<std::string> noise = bandPaths(svg);
    std::vector<std::string> total = bandPaths(svg, "0.12");
    ASSERT_EQ(noise.size(), 4u) << "a band and a legend sample in each frame";
    ASSERT_EQ(total.size(), 4u);
    // In each frame the total band is filled before the noise band, so the noise band lies over it.
    EXPECT_LT(svg.find(total[0]), svg.find(noise[0]));
    // SVG paints elements in the order of the file, so what comes first lies beneath. Indices 0
    // and 2 are the bands of the two frames, 1 and 3 their legend samples.
    EXPECT_LT(svg.find(total[2]), svg.find(noise[2]));
    // The order checks above search for the path text. Were the two outlines the same text, both
    // searches would stop at the same place and say nothing about the order.
    EXPECT_NE(total[0], noise[0]);
}

// result.gr, with its '#' header, gives the bands where there is no final-sigma.gr.
TEST_F(PlotTest, DrawsTheBandsOfResultGr) {
    writeFile(dir / "run" / "result.gr", resultGr());
    Outcome outcome = plot("run --dpi 50 -o result");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::string svg = readFile(dir / "result.svg");
    EXPECT_EQ(bandPaths(svg).size(), 4u);
    // The total column is twice the noise, so both bands are drawn, each with a legend sample in
    // two frames.
    EXPECT_EQ(bandPaths(svg, "0.12").size(), 4u);
}

// A band of this run's R and G that is older than final.gr is drawn, with a warning that names both files.
TEST_F(PlotTest, WarnsOfABandOlderThanFinalGr) {
    for (const char* band : {"final-sigma.gr", "result.gr"}) {
        SCOPED_TRACE(band);
        // Both files go before one is written, so each pass has a single band file and the warning
        // can only be about that one. Removing a file that isn't there is no error for fs::remove.
        fs::remove(dir / "run" / "final-sigma.gr");
        fs::remove(dir / "run" / "result.gr");
        writeFile(dir / "run" / band, std::string(band) == "result.gr" ? resultGr() : sigmaGr());
        // The time is set from that of final.gr, an hour earlier, rather than left to the order of
        // writing: the tool warns only when the band is strictly older, and two files written in
        // quick succession may carry the same time.
        fs::last_write_time(dir / "run" / band, fs::last_write_time(dir / "run" / "final.gr") - std::chrono::hours(1));
        Outcome outcome = plot("run --dpi 50");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(outcome.err.find("vexo-plot: warning: run/" + std::string(band) + " is older than run/final.gr"),
                  std::string::npos)
            << outcome.err;
        EXPECT_EQ(bandPaths(readFile(dir / "run" / "figure.svg")).size(), 4u);
    }
}

// Glyphs on the title's line, above the first frame.
int titleGlyphs(const std::string& svg) {
    // Text is drawn as glyphs, each a use element, so the title can't be searched for as a string;
    // its glyphs are counted by their baseline y = 17. The search ends at the element's '>' so
    // that the y of the next element isn't taken for its own. A title moved up or down needs
    // another number here.
    int glyphs = 0;
    for (std::size_t at = svg.find("<use"); at != std::string::npos; at = svg.find("<use", at + 1)) {
        std::string element = svg.substr(at, svg.find('>', at) - at);
        if (element.find(" y=\"17\"") != std::string::npos) ++glyphs;
    }
    return glyphs;
}

// constraint is a piece of the file with the key and Rdown pairs, put in without a final newline.
// The input file is named with a directory, which the title must leave out; the data file itself
// isn't created, since the title needs just its name.
std::string runIni(const std::string& constraint) {
    return "Name_of_input_file    ../data/silica.iff\n\nName_of_temp_GR_file    silica.gr\n\ndR        0.25\n"
           "Rmax      10\n\nlambda    9000\nmiu       1\ngamma     1\ndelta     1\n\nkappa     1000\n\n"
           "NMCS      1000\n\ndG_start  0.05\npowR      0\n\npowS      2\n\n" +
           constraint + "\nro0       0.05\n";
}

// The title comes from run.ini, or from the directory's only INI file; without one, or with an INI file that
// cannot be read, the figure has none, and only the second says why.
TEST_F(PlotTest, TitlesTheFigureFromTheRunsIniFile) {
    ASSERT_EQ(plot("run --dpi 50 -o plain").status, 0);
    EXPECT_EQ(titleGlyphs(readFile(dir / "plain.svg")), 0);

    struct Case {
        const char* name;
        const char* file;
        std::string ini;
        int glyphs;           // at least, on the title's line
        const char* message;  // part of stderr, or "" when nothing may go there
    };
    // Not counting blanks, "silica.iff · λ 9000 · μ 1 · Rdown 1.5 Å" has 29 characters and the
    // title with "low-R constraint off" has 38, so the minima of 25 and 35 leave a little room. In
    // the last case dR, the second pair, has no value.
    const Case cases[] = {
        {"constraint_on", "run.ini", runIni("Key_to_use_constrain    1\n\nRdown     1.5"), 25, ""},
        {"constraint_off", "run.ini", runIni("Key_to_use_constrain    0\n\nRdown     1.5"), 35, ""},
        {"only_ini_of_another_name", "silica.ini", runIni("Key_to_use_constrain    1\n\nRdown     1.5"), 25, ""},
        {"unreadable_ini", "run.ini", "Name_of_input_file silica.iff\ndR\n", 0,
         "vexo-plot: warning: the figure has no title: The INI file run/run.ini cannot be used: it ends before the "
         "value of pair 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The INI files of the case before must go: a run.ini left behind would be taken before
        // silica.ini, and the case of the other name would pass without testing it.
        for (const char* old : {"run.ini", "silica.ini"}) fs::remove(dir / "run" / old);
        writeFile(dir / "run" / c.file, c.ini);
        Outcome outcome = plot(std::string("run --dpi 50 -o ") + c.name);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // A figure with a good title must leave stderr wholly empty; a case with a message needs
        // to contain that part only.
        if (*c.message == '\0') {
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        }
        const int glyphs = titleGlyphs(readFile(dir / (std::string(c.name) + ".svg")));
        if (c.glyphs == 0) {
            EXPECT_EQ(glyphs, 0);
        } else {
            EXPECT_GE(glyphs, c.glyphs);
        }
    }
    // Two INI files and no run.ini: which one the run read is not known.
    fs::remove(dir / "run" / "run.ini");
    for (const char* name : {"a.ini", "silica.ini"})
        writeFile(dir / "run" / name, runIni("Key_to_use_constrain    0\n\nRdown     1.5"));
    Outcome outcome = plot("run --dpi 50 -o two");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The tool sorts the names before it lists them, so the expected order doesn't depend on how
    // the directory returns its entries.
    EXPECT_NE(outcome.err.find("the figure has no title: run holds no run.ini and 2 other INI files (a.ini, "
                               "silica.ini)"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(titleGlyphs(readFile(dir / "two.svg")), 0);
}

// In a scan's final directory run.ini names the run's copy of the data; the title names the data set that
// result.gr's header gives. Without a truncation estimate (the total column the noise's) one band is drawn.
TEST_F(PlotTest, TitlesAScanResultWithItsDataSetAndDrawsOneBandWithoutAnEstimate) {
    writeFile(dir / "run" / "run.ini", runIni("Key_to_use_constrain    1\n\nRdown     1.5"));
    // Drawn while there is no result.gr, so its title carries silica.iff from run.ini. It is the
    // measure for the second figure's title.
    ASSERT_EQ(plot("run --dpi 50 -o copy").status, 0);
    const std::string dataSet = "argon-at-85-kelvin.iff";
    std::string result = resultGr(), noiseOnly;
    std::istringstream rows(result);
    for (std::string line; std::getline(rows, line);) {
        std::istringstream fields(line);
        std::string R, G, noise, total, g;
        fields >> R >> G >> noise >> total >> g;
        // The noise column is written twice as the same text, so both columns read as equal
        // numbers, which is how the tool recognises that there is no estimate. The '#' line is
        // kept as it is; what was split from it is not used.
        noiseOnly += line.starts_with("#") ? line + "\n" : R + " " + G + " " + noise + " " + noise + " " + g + "\n";
    }
    // The tool reads the name from the leading '#' lines and drops the directory, so /data/ must
    // not show in the title.
    writeFile(dir / "run" / "result.gr", "# data file: /data/" + dataSet + "\n" + noiseOnly);
    Outcome outcome = plot("run --dpi 50 -o shared");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string svg = readFile(dir / "shared.svg");
    // The rest of the two titles is the same, so the difference in glyphs is that of the names: 22
    // - 10 = 12. Neither name holds a blank, and the page is wide enough for the longer one to
    // stay uncut.
    EXPECT_EQ(titleGlyphs(svg) - titleGlyphs(readFile(dir / "copy.svg")),
              static_cast<int>(dataSet.size() - std::string("silica.iff").size()));
    EXPECT_EQ(bandPaths(svg).size(), 4u);
    EXPECT_TRUE(bandPaths(svg, "0.12").empty());
}

// One way to make the tool refuse. spoil gets the run directory after a good run has been written
// there. The status is 1 for files that cannot be used or written and 2 for options. name becomes
// part of the test's name, where gtest takes letters, digits and underscores.
struct Refusal {
    const char* name;
    std::function<void(const fs::path& run)> spoil;
    const char* options;
    int status;
    const char* message;  // part of stderr
};

class Refusals : public PlotTest, public testing::WithParamInterface<Refusal> {};

// Besides the message, checks what is left on disk: no figure under the default name, and no
// temporary file in the working directory or the run directory, where an output begun too early
// would leave one.
TEST_P(Refusals, SayWhyAndWriteNoFigure) {
    const Refusal& c = GetParam();
    c.spoil(dir / "run");
    Outcome outcome = plot(c.options);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(dir / "run" / "figure.svg"));
    EXPECT_FALSE(fs::exists(dir / "run" / "figure.png"));
    for (const fs::path& where : {dir, dir / "run"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(where)) {
            EXPECT_EQ(entry.path().filename().string().find("vexo-temp-"), std::string::npos) << entry.path();
        }
    }
}

// For cases where the fault is in the options and the run itself stays good.
void none(const fs::path&) {}

// Rows of final.iff, from Q = 0.2 in steps of 0.001.
std::string manyRows(int count) {
    // 15001 rows of under 20 bytes are less than 300 kB, far below the limit of 16 MiB, so it is
    // the row limit that refuses them.
    std::string text;
    for (int j = 0; j < count; ++j) text += number(0.2 + j * 0.001) + "     1     0\n";
    return text;
}

// The tool reads start.gr, final.gr, final.iff, result.gr and final-sigma.gr in this order and
// stops at the first problem, so a case leaves the files before the spoiled one good. For the same
// reason a missing run directory is reported as a missing start.gr.
INSTANTIATE_TEST_SUITE_P(
    BadResults, Refusals,
    testing::Values(
        Refusal{"missing_final_iff", [](const fs::path& run) { fs::remove(run / "final.iff"); }, "run", 1,
                "cannot open run/final.iff: No such file or directory"},
        Refusal{"missing_start_gr", [](const fs::path& run) { fs::remove(run / "start.gr"); }, "run", 1,
                "cannot open run/start.gr"},
        Refusal{"missing_run_directory", none, "elsewhere", 1, "cannot open elsewhere/start.gr"},
        Refusal{"missing_reference", none, "run -r absent.gr", 1, "cannot open absent.gr"},
        Refusal{"final_gr_row_short",
                [](const fs::path& run) { writeFile(run / "final.gr", "0     0     0      0\n0.25     1     2\n"); },
                "run", 1, "run/final.gr:2: 3 numbers where 4 (R, G, G-Gstart, g) are expected"},
        Refusal{"start_gr_has_final_gr_rows", [](const fs::path& run) { writeFile(run / "start.gr", finalGr()); },
                "run", 1, "run/start.gr:1: 4 numbers where 3 (R, Gstart, g) are expected"},
        Refusal{"text_in_final_iff",
                [](const fs::path& run) { writeFile(run / "final.iff", "0.1     1     0\n0.2     x1     0\n"); }, "run",
                1, "run/final.iff:2: \"x1\" is not a number"},
        Refusal{"truncated_final_iff", [](const fs::path& run) { writeFile(run / "final.iff", "0.1     1     0\n"); },
                "run", 1, "run/final.iff: 1 rows of numbers; a plot needs at least 2"},
        Refusal{"empty_final_gr", [](const fs::path& run) { writeFile(run / "final.gr", ""); }, "run", 1,
                "run/final.gr: 0 rows"},
        Refusal{"reference_header_without_hash",
                [](const fs::path& run) { writeFile(run / "ref.gr", "R G\n1 2\n2 3\n"); }, "run -r run/ref.gr", 1,
                "run/ref.gr:1: \"R\" is not a number"},
        Refusal{"reference_one_column", [](const fs::path& run) { writeFile(run / "ref.gr", "# R G\n1\n2\n"); },
                "run -r run/ref.gr", 1, "run/ref.gr:2: 1 numbers where at least 2 (R, G) are expected"},
        Refusal{"sigma_row_short",
                [](const fs::path& run) { writeFile(run / "final-sigma.gr", "0     0     0\n0.25     1\n"); }, "run", 1,
                "run/final-sigma.gr:2: 2 numbers where 3 or 4 (R, G, sigma noise, sigma total) are expected"},
        Refusal{
            "sigma_total_in_some_rows",
            [](const fs::path& run) { writeFile(run / "final-sigma.gr", "0     0     0     0\n0.25     1     0.1\n"); },
            "run", 1, "run/final-sigma.gr:2: 3 numbers where the first row has 4"},
        // A band is drawn about final.gr's G: the band of another run is refused, naming both files.
        Refusal{"band_of_another_run",
                [](const fs::path& run) { writeFile(run / "final-sigma.gr", sigmaGr(true, N_G, 0.01)); }, "run", 1,
                "run/final-sigma.gr is not the band of run/final.gr: it has G -0.14708 at R = 0.25 where "
                "run/final.gr has G -0.15708, so it is of another run; remove it, or make it again"},
        Refusal{"band_of_another_grid",
                [](const fs::path& run) { writeFile(run / "final-sigma.gr", sigmaGr(false, 20)); }, "run", 1,
                "run/final-sigma.gr is not the band of run/final.gr: it has 21 rows of numbers and run/final.gr 41"},
        Refusal{"result_gr_of_another_run",
                [](const fs::path& run) {
                    // A good final-sigma.gr stands beside the spoiled file: its band is the one
                    // that would be drawn, yet result.gr must still be checked.
                    writeFile(run / "final-sigma.gr", sigmaGr());
                    std::string result = resultGr();
                    // The text found is six characters long, so the replaced one is the first of G
                    // at R = 0.25, its minus sign: "-0.15708" becomes "90.15708", and the message
                    // begins with G 9.
                    writeFile(run / "result.gr", result.replace(result.find("\n0.25 ") + 6, 1, "9"));
                },
                "run", 1, "run/result.gr is not the band of run/final.gr: it has G 9"},
        Refusal{"result_gr_too_few_columns",
                [](const fs::path& run) { writeFile(run / "result.gr", "# R G\n0 0\n0.25 1\n"); }, "run", 1,
                "run/result.gr:2: 2 numbers where at least 5 (R, G, sigma noise, sigma total, g) are expected"},
        // Inputs that are not regular files of bounded size are refused before they are read.
        Refusal{"device_behind_a_link",
                [](const fs::path& run) {
                    // The good file must go first, since a link can't be created over an existing
                    // name. Reading /dev/zero would never come to an end, so the refusal has to
                    // come before the read.
                    fs::remove(run / "start.gr");
                    fs::create_symlink("/dev/zero", run / "start.gr");
                },
                "run", 1, "cannot read run/start.gr: it is a character device, not a regular file"},
        Refusal{"reference_device", none, "run -r /dev/zero", 1, "cannot read /dev/zero: it is a character device"},
        Refusal{"fifo",
                [](const fs::path& run) {
                    fs::remove(run / "final.iff");
                    // Opening a FIFO that nobody writes to would block, so a tool that tried it
                    // would hang here. A failed ASSERT leaves just this lambda and the test goes
                    // on, but it is still counted as failed.
                    ASSERT_EQ(mkfifo((run / "final.iff").c_str(), 0600), 0);
                },
                "run", 1, "cannot read run/final.iff: it is a FIFO, not a regular file"},
        Refusal{"fifo_for_sigma",
                [](const fs::path& run) { ASSERT_EQ(mkfifo((run / "final-sigma.gr").c_str(), 0600), 0); }, "run", 1,
                "cannot read run/final-sigma.gr: it is a FIFO"},
        Refusal{"directory",
                [](const fs::path& run) {
                    fs::remove(run / "final.gr");
                    // Opening a directory for reading can succeed on Linux and fail only at the
                    // read, so the kind of file is what the message must name.
                    fs::create_directory(run / "final.gr");
                },
                "run", 1, "cannot read run/final.gr: it is a directory, not a regular file"},
        Refusal{"rows_beyond_the_grid_limit",
                [](const fs::path& run) { writeFile(run / "final.iff", manyRows(15001)); }, "run", 1,
                "run/final.iff:15001: more than 15000 rows of numbers; at most 15000 are read"},
        Refusal{"bytes_beyond_any_such_rows",
                [](const fs::path& run) { fs::resize_file(run / "final.gr", std::uintmax_t{17} << 20); }, "run", 1,
                "cannot read run/final.gr: it holds more than 16777216 bytes"},
        // Values that are not finite are refused with their line.
        Refusal{"nan",
                [](const fs::path& run) { writeFile(run / "final.gr", finalGr() + "10.25     nan     0      1\n"); },
                "run", 1, "run/final.gr:42: \"nan\" is not a finite number"},
        Refusal{"minus_inf",
                [](const fs::path& run) { writeFile(run / "final.iff", "0.1     -inf     0\n" + finalIff()); }, "run",
                1, "run/final.iff:1: \"-inf\" is not a finite number"},
        Refusal{"beyond_a_double", [](const fs::path& run) { writeFile(run / "ref.gr", "# R G\n0 0\n1 1e999\n"); },
                "run -r run/ref.gr", 1, "run/ref.gr:3: \"1e999\" is too large for a double"},
        Refusal{"nan_sigma",
                [](const fs::path& run) { writeFile(run / "final-sigma.gr", "0     0     0\n0.25     1     -nan\n"); },
                "run", 1, "run/final-sigma.gr:2: \"-nan\" is not a finite number"},
        Refusal{"unwritable_output", none, "run -o missing/figure", 1, "cannot write missing/figure.svg"},
        Refusal{"dpi_too_low", none, "run --dpi 10", 2, "--dpi"},
        Refusal{"png_too_large", none, "run --width 20 --dpi 2400", 2, "larger than 10000 pixels"},
        Refusal{"unknown_option", none, "run --colour", 2, "--colour"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(PlotTest, HelpNamesTheFilesAndOptions) {
    // The help goes to stdout, which is sent to a file to be read back. The quotes keep a path
    // with blanks in one piece for the shell.
    std::string command = "'" VEXO_PLOT_BINARY "' --help >'" + (dir / "help.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string help = readFile(dir / "help.txt");
    for (const char* word : {"start.gr", "final.gr", "final.iff", "final-sigma.gr", "result.gr", "run.ini",
                             "--reference", "--output", "--width", "--dpi"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
