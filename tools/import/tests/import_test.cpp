// vexo-import run as a user runs it: a fixture file in a fresh directory, the command line, and the exact
// files and exit status it must leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model_liquid.h"
#include "tool_test.h"

namespace fs = std::filesystem;

namespace {

using tool_test::Outcome;
using tool_test::readFile;
using tool_test::writeFile;

// Fixture of all the tests here. Files are written and read under dir, and the options passed to
// import name them relative to it, so a path such as run/in.txt means the same to the test and to
// the tool.
class ImportTest : public tool_test::ToolTest {
protected:
    // The base SetUp has to come first, as dir is used right after it. The subdirectory run gives
    // the tests a second place for outputs, INI files and links.
    void SetUp() override {
        ToolTest::SetUp();
        fs::create_directories(dir / "run");
    }

    Outcome import(const std::string& options) { return runTool(VEXO_IMPORT_BINARY, options, dir); }
};

// One successful import. name becomes part of the test's name, so it must be unique in the suite
// and hold only letters, digits and underscores.
struct Conversion {
    const char* name;
    const char* fileName;
    std::string content;
    const char* options;
    const char* expected;  // the whole vexo.iff
    const char* note;      // part of what goes to stderr; "" when nothing may
};

// The steps are 0.0293, 0.0294 and 0.0294 about a mean of 0.0293667, so the worst is 0.227% off.
// Two cases share the table: by default it is resampled, and with a tolerance of 0.003, which is
// 0.3%, it passes through as it is.
const std::string rounded = "0.0294 0.294\n0.0587 0.587\n0.0881 0.881\n0.1175 1.175\n";

class Conversions : public ImportTest, public testing::WithParamInterface<Conversion> {};

// The output is compared whole, so a change in the digits or the spacing fails as surely as a
// wrong value. A case with an empty note also demands an empty stderr: a new message on a plain
// import breaks it. Nothing may go to stdout in any case.
TEST_P(Conversions, WriteExactlyThisInputFile) {
    const Conversion& c = GetParam();
    writeFile(dir / c.fileName, c.content);
    Outcome run = import(std::string(c.fileName) + " " + c.options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "vexo.iff"), c.expected);
    if (*c.note == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Conversions,
    testing::Values(
        Conversion{"sq_tabs_comment", "argon.sq",
                   "# S(k) from a table, k in 1/A\n"
                   "0.5\t0.75\n1.0\t1.5\n1.5\t1.25\n2.0\t0.875\n",
                   "-t S", "0.5 -0.125\n1 0.5\n1.5 0.375\n2 -0.25\n", ""},
        // Gudrun: '#' header lines that hold numbers, a padding row at Q = 0, an error column.
        Conversion{"mint01_i_of_Q", "glass.mint01",
                   "# glass.mdcs01\n#     1  1001\n#    10\n#  0.2000000E+02\n"
                   "#  0.0000000E+00  0.3733142E+01  0.0000000E+00\n"
                   "   0.0000000E+00  0.0000000E+00  0.0000000E+00\n"
                   "   0.2500000E+00 -0.8000000E+00  0.2983806E-03\n"
                   "   0.5000000E+00 -0.4000000E+00  0.2147958E-03\n"
                   "   0.7500000E+00  0.2000000E+00  0.1340092E-03\n"
                   "   0.1000000E+01  0.1000000E+00  0.1340092E-03\n",
                   "--quantity i", "0.25 -0.2\n0.5 -0.2\n0.75 0.15\n1 0.1\n", "dropped 1 point at Q <= 0"},
        // EPSR/GENIE: CRLF line ends, a bin-number column first, steps equal up to the decimal rounding.
        Conversion{"genie_dat_columns", "silica.dat",
                   "# ******  stream =   1    start =       0.300    end =     0.400 npt=  3\r\n"
                   "# Bin no.        x             y             e\r\n"
                   "      1 0.3000000    -0.9000000     0.2408143E-02\r\n"
                   "      2 0.3500000    -0.8000000     0.1578747E-02\r\n"
                   "      3 0.4000000    -0.5000000     0.1224776E-02\r\n",
                   "-t i --columns 2,3", "0.3 -0.27\n0.35 -0.28\n0.4 -0.2\n", ""},
        Conversion{"csv_text_header_and_marker", "table.csv",
                   "Sample: glass\nQ (1/A), F(Q)\n#### start data\n1.0, 0.5\n2.0,-0.25\n3.0 ,0.125,\n", "-t F",
                   "1 0.5\n2 -0.25\n3 0.125\n", ""},
        Conversion{"value_column_before_Q", "swapped.txt", "# S Q\n1.5 1\n0.5 2\n1 3\n", "-t S -c 2 1",
                   "1 0.5\n2 -1\n3 0\n", ""},
        Conversion{"q_range_and_trailing_comment", "range.sq", "0.5 1\n1 2  # first kept\n1.5 3\n2 4\n2.5 5\n",
                   "-t F --qmin 1 --qmax 2", "1 2\n1.5 3\n2 4\n", "dropped 2 points outside Q 1..2"},
        Conversion{"ten_significant_digits", "digits.sq", "0.1234567891234 2\n0.2469135782468 3\n", "-t S",
                   "0.1234567891 0.1234567891\n0.2469135782 0.4938271565\n", ""},
        // Steps of 1 and 2 about their mean 1.5; the middle point falls a quarter into the second step.
        Conversion{"unequal_grid_resampled", "unequal.sq", "1 0\n2 1\n4 0\n", "-t F", "1 0\n2.5 0.75\n4 0\n",
                   "Q steps are not equal: from 1 to 2, up to 33.3% off their mean 1.5; resampled by linear "
                   "interpolation onto 3 points with equal steps of 1.5"},
        // Q printed to four decimals, as tables in papers are; F = 10 Q stays on its line when resampled.
        Conversion{"rounded_grid_resampled", "rounded.sq", rounded, "-t F",
                   "0.0294 0.294\n0.05876666667 0.5876666667\n0.08813333333 0.8813333333\n0.1175 1.175\n",
                   "from 0.0293 to 0.0294, up to 0.227% off their mean 0.0293667"},
        // Windows editors open UTF-8 text with a byte-order mark; the first point is data all the same.
        Conversion{"utf8_byte_order_mark", "bom.sq",
                   "\xEF\xBB\xBF"
                   "0.5 0.75\r\n1.0 1.5\r\n",
                   "-t S", "0.5 -0.125\n1 0.5\n", ""},
        // S(Q) of the first five points is 0.5 ... 0.9; the grid point at Q = 0 is not added.
        Conversion{"extended_to_low_q", "low.sq", "0.3 0.5\n0.4 0.6\n0.5 0.7\n0.6 0.8\n0.7 0.9\n0.8 1.1\n",
                   "-t S --extend-low-q",
                   "0.1 -0.03\n0.2 -0.06\n0.3 -0.15\n0.4 -0.16\n0.5 -0.15\n0.6 -0.12\n0.7 -0.07\n0.8 0.08\n",
                   "--extend-low-q: added 2 points from Q = 0.1 to 0.2 with S(Q) = 0.7, the mean of the first 5 "
                   "measured points"},
        // A first point off the multiples of the step; fewer than five points, S(Q) 0.5, 0.5 and 0.8.
        Conversion{"extended_to_low_q_off_the_multiples", "low.fq", "0.25 -0.125\n0.35 -0.175\n0.45 -0.09\n",
                   "-t F --extend-low-q", "0.05 -0.02\n0.15 -0.06\n0.25 -0.125\n0.35 -0.175\n0.45 -0.09\n",
                   "added 2 points from Q = 0.05 to 0.15 with S(Q) = 0.6, the mean of the first 3 measured points"},
        // Scaled as read, before the low-Q level is taken: S - 1 of the first five points is -1 ... -0.2.
        Conversion{"scaled_before_the_extension", "low.sq", "0.3 0.5\n0.4 0.6\n0.5 0.7\n0.6 0.8\n0.7 0.9\n0.8 1.1\n",
                   "-t S --scale 2 --extend-low-q",
                   "0.1 -0.06\n0.2 -0.12\n0.3 -0.3\n0.4 -0.32\n0.5 -0.3\n0.6 -0.24\n0.7 -0.14\n0.8 0.16\n",
                   "added 2 points from Q = 0.1 to 0.2 with S(Q) = 0.4"},
        Conversion{"scaled_i_of_Q", "water.mint01", "0.5 -0.4\n1 0.1\n", "-t i --scale 2.5", "0.5 -0.5\n1 0.25\n",
                   "--scale 2.5: S(Q) - 1, and so F(Q), multiplied by 2.5"},
        Conversion{"nothing_to_extend", "low.fq", "0.05 1\n0.1 2\n0.15 3\n", "-t F --extend-low-q",
                   "0.05 1\n0.1 2\n0.15 3\n",
                   "--extend-low-q: no point added: the first point, Q = 0.05, is the first of its grid above 0"},
        Conversion{"rounded_grid_within_tolerance", "rounded.sq", rounded, "-t F --step-tolerance 0.003",
                   "0.0294 0.294\n0.0587 0.587\n0.0881 0.881\n0.1175 1.175\n", ""}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// One import that must fail. The content goes to in.txt even where the options name another file
// or are themselves at fault, so that a usage error is not mistaken for missing data.
struct Refusal {
    const char* name;
    std::string content;  // of in.txt
    const char* options;
    // 1 when the data or a file cannot be used, 2 when the command line is wrong.
    int status;
    const char* message;  // part of stderr
};

class Refusals : public ImportTest, public testing::WithParamInterface<Refusal> {};

// vexo.iff is the default output and run.ini the name the cases give to --ini, so neither may
// exist after a refusal, whichever stage it came from.
TEST_P(Refusals, SayWhyAndWriteNothing) {
    const Refusal& c = GetParam();
    writeFile(dir / "in.txt", c.content);
    Outcome run = import(c.options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "vexo.iff"));
    EXPECT_FALSE(fs::exists(dir / "run.ini"));
}

// Rows "1 1", "2 1" and so on: increasing Q in equal steps, so that the number of points is the
// only thing wrong with the table.
std::string manyPoints(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += std::to_string(i) + " 1\n";
    return text;
}

// The smallest table that is accepted. Read as S(Q) it gives F = 0 at both points; read as F(Q) it
// comes out byte for byte as it went in, which later tests use to compare output with input.
const std::string twoPoints = "1 1\n2 1\n";

// Several cases sit right at a limit. 15001 points are one more than the 15000 allowed. A step of
// 0.001 below Q = 100 needs 99999 added points, which with the two measured make 100001. Rmax 750
// over the default dR of 0.05 makes 15000 steps, already too many. F = 0 everywhere makes g(R)
// exactly 1, and a peak must be above 1, so --rdown auto finds none.
INSTANTIATE_TEST_SUITE_P(
    BadInput, Refusals,
    testing::Values(
        Refusal{"text_after_data", "# Q S\n1 1\n2 1.5\nend of data\n", "in.txt -t S", 1,
                "in.txt:4: field 1, \"end\", is not a number (the data began at line 2)"},
        Refusal{"empty_csv_field", "1,1\n2,,1\n", "in.txt -t S", 1, "in.txt:2: field 2 is empty"},
        Refusal{"too_few_columns", "0.1 1\n0.2 1\n", "in.txt -t i -c 2,3", 1,
                "in.txt:1: only 2 columns, but column 3 is to be read"},
        Refusal{"no_numbers", "\x89PNG\r\n\x1a\n binary\n", "in.txt -t S", 1, "in.txt: no line of numbers found"},
        Refusal{"q_decreasing", "1 1\n3 1\n2 1\n", "in.txt -t S", 1,
                "in.txt:3: Q = 2 is not above Q = 3 of line 2 (Q must increase)"},
        Refusal{"q_repeated", "1 1\n1 1\n", "in.txt -t S", 1, "in.txt:2: Q = 1 is not above Q = 1 of line 1"},
        Refusal{"one_point_above_zero", "0 1\n1 1\n", "in.txt -t S", 1,
                "in.txt: 1 point left with Q > 0; vexo needs at least 2"},
        Refusal{"nothing_in_range", twoPoints, "in.txt -t S --qmin 5", 1, "0 points left with Q > 0 in Q 5.."},
        Refusal{"number_too_large", "1 1\n2 1e999\n", "in.txt -t S", 1, "in.txt:2: \"1e999\" is too large"},
        Refusal{"more_than_vexo_reads", manyPoints(15001), "in.txt -t F", 1, "15001 points; vexo reads at most 15000"},
        Refusal{"extended_beyond_what_vexo_reads", "100 1\n100.001 1\n", "in.txt -t S --extend-low-q", 1,
                "in.txt: extended to low Q, the data would have 100001 points; vexo reads at most 15000"},
        Refusal{"rdown_without_a_peak", "0.5 0\n1 0\n1.5 0\n2 0\n", "in.txt -t F --ini run.ini --ro0 0.02 --rdown auto",
                1, "in.txt: --rdown auto: g(R) of the direct transform has no peak above 1"},
        Refusal{"rdown_without_ini", twoPoints, "in.txt -t S --rdown auto", 2, "--rdown requires --ini"},
        Refusal{"rdown_by_number", twoPoints, "in.txt -t S --ini run.ini --ro0 0.1 --rdown 2", 2, "--rdown"},
        Refusal{"missing_file", twoPoints, "absent.txt -t S", 1, "cannot open absent.txt"},
        Refusal{"no_quantity", twoPoints, "in.txt", 2, "--quantity is required"},
        Refusal{"unknown_quantity", twoPoints, "in.txt -t G", 2, "--quantity"},
        Refusal{"output_name_with_blank", twoPoints, "in.txt -t S -o 'my data.iff'", 2, "has blanks"},
        Refusal{"temp_name_with_blank", twoPoints, "in.txt -t S --ini run.ini --ro0 0.1 --temp-gr 'a b'", 2,
                "has blanks"},
        Refusal{"ini_without_ro0", twoPoints, "in.txt -t S --ini run.ini", 2, "--ini requires --ro0"},
        Refusal{"r_step_without_ini", twoPoints, "in.txt -t S --dR auto", 2, "--dR requires --ini"},
        Refusal{"r_step_neither_number_nor_auto", twoPoints, "in.txt -t S --ini run.ini --ro0 0.1 --dR fine", 2,
                "--dR: fine is neither a positive number nor auto"},
        Refusal{"scale_zero", twoPoints, "in.txt -t S --scale 0", 2, "--scale: 0 is not a positive number"},
        Refusal{"scale_negative", twoPoints, "in.txt -t S --scale -2.5", 2, "--scale"},
        Refusal{"negative_ro0", twoPoints, "in.txt -t S --ini run.ini --ro0 -0.1", 2,
                "--ro0: -0.1 is not a positive number"},
        Refusal{"negative_skip", twoPoints, "in.txt -t S --skip -1", 2, "--skip: -1 is not a number of 0 or more"},
        Refusal{"three_columns", twoPoints, "-c 1,2,3 in.txt -t S", 2, "--columns"},
        Refusal{"column_zero", twoPoints, "in.txt -t S -c 0,2", 2,
                "--columns: 0 is not a column number from 1 to 1000"},
        Refusal{"r_grid_too_large", twoPoints, "in.txt -t S --ini run.ini --ro0 0.1 --Rmax 750", 2,
                "15000 or more R steps"},
        Refusal{"q_range_inverted", twoPoints, "in.txt -t S --qmin 2 --qmax 1", 2, "--qmin is above --qmax"},
        Refusal{"unknown_option", twoPoints, "in.txt -t S --bogus", 2, "--bogus"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// One command line whose output would land on its input or on its other output. There is no status
// field, as each case must end with 2.
struct OverItsInput {
    const char* name;
    const char* options;
    const char* message;  // part of stderr
};

class NeverOverItsInput : public ImportTest, public testing::WithParamInterface<OverItsInput> {};

// The input by another path or link, or two outputs that are one file: refused as wrong usage before anything is
// written, so that the input stays as it was to the byte.
TEST_P(NeverOverItsInput, RefusesAnOutputThatIsTheInputOrTheOtherOutput) {
    const OverItsInput& c = GetParam();
    const std::string input = "# Q S\n1 1\n2 1.5\n";
    writeFile(dir / "in.txt", input);
    // A hard link shares the file itself and not just a path to it, so no comparison of path
    // names, even with links resolved, can tell that it is the input.
    fs::create_hard_link(dir / "in.txt", dir / "hard.txt");
    fs::create_symlink("in.txt", dir / "soft.txt");
    fs::create_symlink("in.txt", dir / "vexo.iff");  // the default output's name
    // A link's target is resolved from the directory that holds the link, so from run the input is
    // ../in.txt.
    fs::create_symlink("../in.txt", dir / "run" / "up.txt");
    fs::create_symlink("out.iff", dir / "pending.iff");  // dangling until out.iff is written
    Outcome run = import(c.options);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The bytes of the input are compared, not only its existence: a file cut short or rewritten
    // in the output format would still exist.
    EXPECT_EQ(readFile(dir / "in.txt"), input);
    // A file put in place by renaming a temporary one would replace the link and leave in.txt
    // unchanged, which the comparison above would not show. The links must therefore still be
    // links.
    EXPECT_TRUE(fs::is_symlink(dir / "soft.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "vexo.iff"));
    // exists() on out.iff also tells of a write that went through the dangling link pending.iff.
    for (const char* written : {"out.iff", "run.ini", "run/in.txt"}) EXPECT_FALSE(fs::exists(dir / written)) << written;
    // The names are searched for the tmp of the temporary files, as in run.ini.vexo-import-tmp.
    // Only the last part of each path is looked at, so a test directory that itself lies under
    // /tmp does not count.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
}

// The cases reach one file by a plain name, a path with dots, an absolute path, a hard link and
// symbolic links, then turn to the INI file. The message quotes each path as it was typed, not as
// it was resolved. The absolute path differs from run to run, so that case matches only its tail.
// The last case has two different outputs, but the temporary file of one has the name of the
// other.
INSTANTIATE_TEST_SUITE_P(
    Attacks, NeverOverItsInput,
    testing::Values(
        OverItsInput{"output_is_input", "in.txt -t S -o in.txt",
                     "the output file (-o) in.txt is the input file in.txt; vexo-import never writes over a file it "
                     "reads"},
        OverItsInput{"output_by_dot_path", "./in.txt -t S -o run/../in.txt",
                     "the output file (-o) run/../in.txt is the input file ./in.txt"},
        OverItsInput{"output_by_absolute_path", "in.txt -t S -o \"$PWD/in.txt\"", "/in.txt is the input file in.txt"},
        OverItsInput{"output_is_a_hard_link", "in.txt -t S -o hard.txt",
                     "the output file (-o) hard.txt is the input file in.txt"},
        OverItsInput{"output_is_a_symbolic_link", "in.txt -t S -o soft.txt",
                     "the output file (-o) soft.txt is the input file in.txt"},
        OverItsInput{"input_by_a_symbolic_link", "soft.txt -t S -o ./in.txt",
                     "the output file (-o) ./in.txt is the input file soft.txt"},
        OverItsInput{"link_in_another_directory", "run/up.txt -t S -o hard.txt",
                     "the output file (-o) hard.txt is the input file run/up.txt"},
        OverItsInput{"default_output", "vexo.iff -t S", "the output file (-o) vexo.iff is the input file vexo.iff"},
        OverItsInput{"ini_is_input", "in.txt -t S -o out.iff --ini ./hard.txt --ro0 0.1",
                     "the INI file (--ini) ./hard.txt is the input file in.txt"},
        OverItsInput{"ini_is_output", "in.txt -t S -o out.iff --ini ./out.iff --ro0 0.1",
                     "the output file (-o) out.iff and the INI file (--ini) ./out.iff are the same file"},
        OverItsInput{"ini_links_to_output_not_yet_written", "in.txt -t S -o out.iff --ini pending.iff --ro0 0.1",
                     "the output file (-o) out.iff and the INI file (--ini) pending.iff are the same file"},
        OverItsInput{"output_is_the_temporary_file_of_the_ini",
                     "in.txt -t S -o run.ini.vexo-import-tmp --ini run.ini "
                     "--ro0 0.1",
                     "the INI file (--ini) run.ini is written by way of the temporary file run.ini.vexo-import-tmp, "
                     "which is the output file (-o) run.ini.vexo-import-tmp"}),
    [](const testing::TestParamInfo<OverItsInput>& info) { return std::string(info.param.name); });

// The same name in another directory is another file.
TEST_F(ImportTest, WritesAFileOfTheInputsNameElsewhere) {
    // The table is read as F(Q) and so passes through unchanged, which lets the copy in run be
    // compared with the same string as the input.
    writeFile(dir / "in.txt", twoPoints);
    Outcome run = import("in.txt -t F -o run/in.txt --ini run/in.ini --ro0 0.1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "run" / "in.txt"), twoPoints);
    EXPECT_EQ(readFile(dir / "in.txt"), twoPoints);
}

// The columns end at their second number: the file after them is not taken
// for a third, whatever comes next.
TEST_F(ImportTest, TakesTheColumnsBeforeTheFile) {
    // Column 1 repeats 9, which would be refused as a Q that does not increase, so a run that
    // reads the wrong column as Q cannot pass.
    writeFile(dir / "in.txt", "9 0.5 1.5\n9 1.0 0.5\n");
    // The separated form "-c 2 3 in.txt" is the delicate one, as a greedy option would swallow the
    // file name. The last form has no -o and so writes to vexo.iff, which is why two files are
    // checked after the loop.
    for (const char* options :
         {"-c 2,3 in.txt -t S -o a.iff", "-c 2 3 in.txt -t S -o a.iff", "-t S --columns=2,3 in.txt"}) {
        Outcome run = import(options);
        EXPECT_EQ(run.status, 0) << options << ": " << run.err;
    }
    // From columns 2 and 3: 0.5 * (1.5 - 1) = 0.25 and 1 * (0.5 - 1) = -0.5.
    EXPECT_EQ(readFile(dir / "a.iff"), "0.5 0.25\n1 -0.5\n");
    EXPECT_EQ(readFile(dir / "vexo.iff"), "0.5 0.25\n1 -0.5\n");
}

// One import that succeeds, with or without a warning about what the numbers look like.
struct DataWarning {
    const char* name;
    std::string content;  // of in.txt
    const char* options;
    const char* warning;  // part of stderr; nullptr when no warning may be given
};

class DataWarnings : public ImportTest, public testing::WithParamInterface<DataWarning> {};

// Suspicion never stops an import, so the status is 0 in each case. Where no warning is due, only
// the word "warning" is forbidden, not all output: the case that cuts points away with --qmax may
// still report them.
TEST_P(DataWarnings, ImportAndWarnOnlyWhenTheDataLookWrong) {
    const DataWarning& c = GetParam();
    writeFile(dir / "in.txt", c.content);
    Outcome run = import(std::string("in.txt ") + c.options);
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.warning == nullptr) {
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    } else {
        EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    }
}

// Rows that count first, first + 1, ... in the place of %d.
std::string countingRows(int first, int count, const char* row = "%d 0.5\n") {
    std::string text;
    char line[64];
    for (int k = first; k < first + count; ++k) {
        // row is itself the format, so it must take exactly one int; "0.5 %d\n" puts the count in
        // the second column.
        std::snprintf(line, sizeof line, row, k);
        text += line;
    }
    return text;
}

// The values at Q = 1 and 1.25 are exactly 0 and end the table. The last point before them is at
// 0.75, the --qmax that the warning proposes and that another case then uses to silence it.
const std::string gudrunPadded = "0.25 -0.8\n0.5 -0.4\n0.75 0.2\n1 0\n1.25 0\n";

// The cases mark out both rules from each side. A count from 0 or 1 over ten rows or more is taken
// for row numbers; nine rows, a count from 2 or a jump from 10 to 12 is not. Padding means zeros
// at the very end, so a zero between other values is left alone. The zero is judged as read: S = 0
// at Q = 1.5 warns although its F is -1.5.
INSTANTIATE_TEST_SUITE_P(
    SuspectData, DataWarnings,
    testing::Values(
        DataWarning{"row_numbers_from_1", countingRows(1, 10), "-t S",
                    "column 1, read as Q, counts 1, 2, 3, ... 10 row by row, as a column of row numbers does"},
        DataWarning{"row_numbers_from_0", countingRows(0, 12), "-t S", "counts 0, 1, 2, ... 11 row by row"},
        DataWarning{"row_numbers_in_the_chosen_column", "# S bin\n" + countingRows(1, 10, "0.5 %d\n"), "-t S -c 2,1",
                    "column 2, read as Q, counts"},
        DataWarning{"too_few_rows_to_tell", countingRows(1, 9), "-t S", nullptr},
        DataWarning{"counting_from_2_is_a_grid", countingRows(2, 20), "-t S", nullptr},
        DataWarning{"a_step_breaks_the_count", countingRows(1, 10) + "12 0.5\n", "-t S", nullptr},
        DataWarning{"zeros_pad_the_end", gudrunPadded, "-t i",
                    "the last 2 points, Q = 1 to 1.25, hold the value 0 exactly, as zeros that pad a table do; if "
                    "they are not data, leave them out with --qmax 0.75"},
        DataWarning{"one_zero_at_the_end", "0.5 -0.4\n0.75 0.2\n1 0\n", "-t i",
                    "the last point, at Q = 1, holds the value 0 exactly"},
        DataWarning{"zero_s_padding", "0.5 0.9\n1 1.1\n1.5 0\n", "-t S", "the last point, at Q = 1.5, holds"},
        DataWarning{"padding_cut_away", gudrunPadded, "-t i --qmax 0.75", nullptr},
        DataWarning{"a_zero_among_the_data", "0.5 -0.4\n0.75 0\n1 0.2\n", "-t i", nullptr},
        DataWarning{"all_zero", "0.5 0\n1 0\n", "-t i", "every value is 0 exactly"}),
    [](const testing::TestParamInfo<DataWarning>& info) { return std::string(info.param.name); });

// The reader must keep the rows it needs, not the file: peak memory of a run on a file of millions of rows,
// nearly all outside the Q range, stays far below the size of the file.
// AddressSanitizer's shadow memory and quarantine dwarf what the reader holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_IS_MEASURABLE = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature rather than a macro of its own. The test is
// nested because a preprocessor without __has_feature could not parse the call, even after a
// defined() on the same line.
constexpr bool MEMORY_IS_MEASURABLE = false;
#else
constexpr bool MEMORY_IS_MEASURABLE = true;
#endif
#else
constexpr bool MEMORY_IS_MEASURABLE = true;
#endif

TEST_F(ImportTest, LargeFileIsReadAsAStream) {
    if (!MEMORY_IS_MEASURABLE) GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
    // A line takes 16 to 20 bytes, so the file comes to more than 40 MB, well above the memory
    // limit checked at the end.
    constexpr int rows = 2'500'000;
    {
        // The stream lives only in this block, so its buffer has reached the file before the size
        // is taken and the tool reads it.
        std::ofstream out(dir / "big.sq");
        char line[64];
        for (int k = 1; k <= rows; ++k) {
            std::snprintf(line, sizeof line, "%.4f %.6f\n", k * 0.005, 1 + 0.1 / k);
            out << line;
        }
    }
    std::uintmax_t fileBytes = fs::file_size(dir / "big.sq");
    std::string input = (dir / "big.sq").string();
    std::string output = (dir / "big.iff").string();
    // The tool is started by hand here, not through import(), because wait4 reports the peak
    // memory of this one child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int devNull = open("/dev/null", O_WRONLY);
        // The report on the points outside the range is not wanted in the test's own output.
        dup2(devNull, STDERR_FILENO);
        execl(VEXO_IMPORT_BINARY, VEXO_IMPORT_BINARY, input.c_str(), "-t", "S", "--qmax", "50", "-o", output.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves out the exit handlers and buffered output
        // that the child has copied from the test program, and 127 then fails the status check in
        // the parent.
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Guards the meaning of the limit below: if the file were smaller than 32 MB, a reader that
    // held all of it could pass.
    ASSERT_GT(fileBytes, 40'000'000u);
    long peakBytes = usage.ru_maxrss * 1024L;  // Linux gives kilobytes
    EXPECT_LT(peakBytes, 32'000'000L) << "the file has " << fileBytes << " bytes";
    // Q is k * 0.005, so --qmax 50 keeps k = 1 to 10000, one line each. The empty braces stand for
    // the end-of-stream iterator.
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(std::ifstream(output).rdbuf()), {}, '\n'), 10000);
}

// vexo's own sample INI file, line for line, with the values the options give.
std::string expectedIni(const std::string& input, const std::string& temp, const std::string& dR,
                        const std::string& Rmax, const std::string& ro0) {
    // The comparison with this text is exact, down to the spacing and to the end right after ro0
    // without a newline. Only five values vary; the constraint key 0 and Rdown 1.5 are what the
    // file holds when --rdown is not given.
    return "Name_of_input_file    " + input + "\n\nName_of_temp_GR_file    " + temp + "\n\n" + "dR        " + dR +
           "\nRmax      " + Rmax + "\n\n" +
           "lambda    10\nmiu       1\ngamma     1\ndelta     1\n\nkappa     1000\n\nNMCS      500000\n\n"
           "dG_start  0.05\npowR      0\n\npowS      2\n\nKey_to_use_constrain    0\n\nRdown     1.5\n"
           "ro0       " +
           ro0;
}

TEST_F(ImportTest, IniFileIsTheSampleWithTheGivenValues) {
    writeFile(dir / "in.txt", twoPoints);
    // ro0 is given as 6.64e-2 and expected as 0.0664, so the number is written anew and not copied
    // from the command line. The other values expected, vexo.gr, 0.05 and 20, are defaults.
    Outcome run = import("in.txt -t F -o silica.iff --ini run.ini --ro0 6.64e-2");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "run.ini"), expectedIni("silica.iff", "vexo.gr", "0.05", "20", "0.0664"));
    EXPECT_EQ(readFile(dir / "silica.iff"), "1 1\n2 1\n");
    // vexo reads the INI file as bare pairs, so the word on the weights goes to the terminal.
    EXPECT_NE(run.err.find("run.ini has the sample's weights (lambda 10, miu 1, gamma 1, delta 1), which suit no data "
                           "in particular: choose them with vexo-scan run.ini"),
              std::string::npos)
        << run.err;
}

// The INI file with the constraint on, Rdown from the data of a liquid whose closest approach is 3.2 A.
TEST_F(ImportTest, RdownAutoTurnsOnTheConstraintJustBelowTheClosestApproach) {
    // The first value is the closest approach, read back below as argon.sigma; the second is the
    // same 0.021 that goes to --ro0.
    const ModelLiquid argon{3.2, 0.021};
    std::string table = "# Q F(Q)\n";
    char line[64];
    // Q runs from 0.3 to 12, so the resolution is pi/12 = 0.2618 A. Four decimals hold multiples
    // of 0.02 exactly, so printing does not make the steps unequal.
    for (double Q : QGrid{0.3, 12, 0.02}.Q()) {
        std::snprintf(line, sizeof line, "%.4f %.8f\n", Q, argon.F(Q));
        table += line;
    }
    writeFile(dir / "argon.fq", table);
    Outcome run = import("argon.fq -t F -o argon.iff --ini run.ini --ro0 0.021 --dR 0.02 --rdown auto");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string ini = readFile(dir / "run.ini");
    EXPECT_NE(ini.find("Key_to_use_constrain    1\n"), std::string::npos) << ini;
    std::size_t at = ini.find("Rdown     ");
    ASSERT_NE(at, std::string::npos) << ini;
    // The label and its blanks are 10 characters long; the rest of the line is the number.
    std::string Rdown = ini.substr(at + 10, ini.find('\n', at) - at - 10);
    double resolution = std::numbers::pi / 12;
    // Rdown is the half rise less one resolution, so these bounds, 2.676 and 3.2, allow the half
    // rise to lie up to one resolution to either side of the closest approach.
    EXPECT_LT(std::stod(Rdown), argon.sigma);
    EXPECT_GT(std::stod(Rdown), argon.sigma - 2 * resolution);
    // The note must quote Rdown with the very digits of the INI file, so that the two can be
    // matched by eye.
    EXPECT_NE(run.err.find("--rdown auto: Rdown = " + Rdown +
                           " A, with the constraint on: g(R) of the direct "
                           "transform rises through 1/2 at R = "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("less the resolution pi/Qmax = 0.261799 A"), std::string::npos) << run.err;
}

// F(Q) of a model liquid on a grid, worked out once: each point sums thousands of terms.
struct LiquidData {
    // F[j] belongs to Q[j]. Q is initialised from the grid before the constructor's body runs over
    // it to fill F.
    std::vector<double> Q, F;
    LiquidData(const ModelLiquid& liquid, QGrid grid) : Q(grid.Q()) {
        for (double q : Q) F.push_back(liquid.F(q));
    }
};

// The data as a table of the quantity, with factor on S(Q) - 1: data in the wrong units.
std::string liquidTable(const LiquidData& data, char quantity, double factor = 1) {
    std::string table = "# Q value\n";
    char line[64];
    for (std::size_t j = 0; j < data.Q.size(); ++j) {
        double Q = data.Q[j];
        // As F = Q (S - 1), a factor on F is the same factor on S - 1, so one multiplication
        // serves all three quantities.
        double F = factor * data.F[j];
        // S and i come from dividing by Q, so the grid must not contain Q = 0.
        double value = quantity == 'F' ? F : quantity == 'S' ? 1 + F / Q : F / Q;
        std::snprintf(line, sizeof line, "%.4f %.8f\n", Q, value);
        table += line;
    }
    return table;
}

const ModelLiquid argonLike{3.2, 0.021};

// S(Q) - 1 at 0.4 of its size, as i(Q) in barns rather than normalised units: the slope below the first peak
// implies 0.4 times ro0, and the warning names the factor that mends it; given back with --scale, it does.
TEST_F(ImportTest, DensityCheckFindsDataInTheWrongUnitsAndNamesTheScaleThatMendsThem) {
    // Computed once, outside the loop, as the three quantities are only different spellings of the
    // same data.
    const LiquidData data(argonLike, {0.3, 12, 0.02});
    for (char quantity : {'i', 'S', 'F'}) {
        SCOPED_TRACE(quantity);
        const std::string t = std::string(" -t ") + quantity;
        writeFile(dir / "right.txt", liquidTable(data, quantity));
        writeFile(dir / "barns.txt", liquidTable(data, quantity, 0.4));

        Outcome right = import("right.txt" + t + " --ro0 0.021");
        ASSERT_EQ(right.status, 0) << right.err;
        EXPECT_EQ(right.err.find("warning"), std::string::npos) << right.err;
        // Silence alone would prove little, as the check might have been left out; the absence of
        // this message too shows that it ran and was content.
        EXPECT_EQ(right.err.find("no density check"), std::string::npos) << right.err;

        Outcome barns = import("barns.txt" + t + " -o barns.iff --ini run.ini --ro0 0.021");
        ASSERT_EQ(barns.status, 0) << barns.err;
        // The text searched for is 22 characters long, so the factor starts at at + 22 and runs to
        // the next blank.
        std::size_t at = barns.err.find("; import with --scale ");
        ASSERT_NE(at, std::string::npos) << barns.err;
        EXPECT_NE(barns.err.find("warning: the slope of the direct transform below the first peak"), std::string::npos)
            << barns.err;
        EXPECT_NE(barns.err.find("against ro0 0.021"), std::string::npos) << barns.err;
        std::string factor = barns.err.substr(at + 22, barns.err.find(' ', at + 22) - at - 22);
        // Data at 0.4 of their size need 1 / 0.4 = 2.5. A tenth either way is allowed, since the
        // slope is read from a transform of limited range.
        EXPECT_NEAR(std::stod(factor), 2.5, 0.25) << barns.err;

        // The factor is passed on exactly as the message spelled it, the way a user would copy it.
        Outcome mended = import("barns.txt" + t + " -o mended.iff --ro0 0.021 --scale " + factor);
        ASSERT_EQ(mended.status, 0) << mended.err;
        EXPECT_EQ(mended.err.find("warning"), std::string::npos) << mended.err;
        // The data as written: F(Q) of the scaled data times the factor, within the table's digits.
        std::istringstream in(readFile(dir / "mended.iff"));
        double Q = 0, F = 0;
        int rows = 0;
        while (in >> Q >> F) {
            // The first part of the tolerance is for the digits of the output file. The second is
            // for the table: a value of S or i rounded to 8 decimals is off by up to 5e-9, which
            // grows to about 1.25e-8 Q when multiplied by Q and a factor of 2.5.
            EXPECT_NEAR(F, 0.4 * std::stod(factor) * data.F[rows], 1e-6 * (1 + std::fabs(F)) + 2e-8 * Q) << Q;
            ++rows;
        }
        // From 0.3 to 12 in steps of 0.02 are 585 steps, so 586 points. The count also catches an
        // output that ends early, which the loop alone would accept.
        EXPECT_EQ(rows, 586);
    }
}

// With --scale already given, the factor named is the one to give in its place.
TEST_F(ImportTest, DensityCheckNamesTheWholeFactorWhenAScaleWasGiven) {
    writeFile(dir / "barns.txt", liquidTable(LiquidData(argonLike, {0.3, 12, 0.02}), 'F', 0.4));
    Outcome barns = import("barns.txt -t F --ro0 0.021");
    // 0.4 * 1.25 = 0.5, so the data are still short by a factor of 2. The advice must nevertheless
    // be the whole 2.5 to put in place of 1.25, not the 2 that remains.
    Outcome halfMended = import("barns.txt -t F --ro0 0.021 --scale 1.25");
    std::size_t at = barns.err.find("--scale ");
    ASSERT_NE(at, std::string::npos) << barns.err;
    // Here factor keeps the option's name along with the number, as the search for its end starts
    // after the 8 characters of "--scale ".
    std::string factor = barns.err.substr(at, barns.err.find(' ', at + 8) - at);
    EXPECT_NE(halfMended.err.find("import with " + factor + " in place of the one given"), std::string::npos)
        << factor << "\n"
        << halfMended.err;
}

TEST_F(ImportTest, DensityCheckSaysWhenItCannotReadASlope) {
    // Two points give no slope to compare. The import still succeeds and says that the check was
    // not made, and the word "warning" must not appear, as nothing is known to be wrong.
    writeFile(dir / "in.txt", twoPoints);
    Outcome run = import("in.txt -t S --ro0 0.1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("vexo-import: no density check against --ro0: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
}

// Rmax and dR are strings because they are matched as text in the INI file.
struct AutoStep {
    double Qmax;
    const char* Rmax;
    const char* dR;    // in the INI file
    const char* note;  // part of stderr
};

// A quarter of pi/Qmax rounded down to 1, 2 or 5 times a power of ten, kept within the grids vexo takes.
TEST_F(ImportTest, RStepAutoFollowsTheResolutionOfTheData) {
    // pi/12 / 4 = 0.0654 goes down to 0.05 and pi/25 / 4 = 0.0314 to 0.02. The last two cases
    // start from 0.05 again, but Rmax 750 would make 15000 steps, so dR goes up to 0.1, and Rmax
    // 0.5 would make only 10, so it goes down to 0.02.
    for (const AutoStep& c : {AutoStep{12, "20", "0.05",
                                       "--dR auto: dR = 0.05 A, a quarter of the resolution "
                                       "pi/Qmax = 0.261799 A rounded down to 1, 2 or 5 times"},
                              AutoStep{25, "20", "0.02",
                                       "--dR auto: dR = 0.02 A, a quarter of the resolution "
                                       "pi/Qmax = 0.125664 A"},
                              AutoStep{12, "750", "0.1", "0.05 A, would make 15000 R steps up to Rmax = 750 A"},
                              AutoStep{12, "0.5", "0.02", "0.05 A, would make 10 R steps up to Rmax = 0.5 A"}}) {
        SCOPED_TRACE(c.Qmax);
        writeFile(dir / "in.fq", liquidTable(LiquidData(argonLike, {0.3, c.Qmax, 0.05}), 'F'));
        Outcome run = import("in.fq -t F --ini run.ini --ro0 0.021 --dR auto --Rmax " + std::string(c.Rmax));
        ASSERT_EQ(run.status, 0) << run.err;
        // The two lines are searched for as one string, so dR and Rmax must stand next to each
        // other, each followed directly by its line end.
        EXPECT_NE(readFile(dir / "run.ini").find("dR        " + std::string(c.dR) + "\nRmax      " + c.Rmax + "\n"),
                  std::string::npos)
            << readFile(dir / "run.ini");
        EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    }
}

// Rdown is found on the R step that the rule chooses: the INI file is the one of that step given by hand.
TEST_F(ImportTest, RStepAutoComesBeforeRdownAuto) {
    // Q up to 25 makes the automatic step 0.02, which differs from the default of 0.05. With data
    // whose automatic step was the default, the order of the two choices would not show.
    writeFile(dir / "in.fq", liquidTable(LiquidData(argonLike, {0.3, 25, 0.02}), 'F'));
    Outcome byHand = import("in.fq -t F --ini hand.ini --ro0 0.021 --dR 0.02 --rdown auto");
    Outcome chosen = import("in.fq -t F --ini run.ini --ro0 0.021 --dR auto --rdown auto");
    ASSERT_EQ(byHand.status, 0) << byHand.err;
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.err.find("--dR auto: dR = 0.02 A"), std::string::npos) << chosen.err;
    // Both runs use the default output name, so the files can differ only in what was chosen;
    // equal files mean the same dR and the same Rdown.
    EXPECT_EQ(readFile(dir / "run.ini"), readFile(dir / "hand.ini"));
}

TEST_F(ImportTest, IniFileWithItsOwnGridAndTempFile) {
    writeFile(dir / "in.txt", twoPoints);
    // Each option gets a value unlike its default and unlike the others, so a value that was
    // ignored or put in the wrong place shows up in the comparison.
    Outcome run =
        import("in.txt -t F -o water.iff --ini run.ini --ro0 0.0997 --temp-gr water.gr --dR 0.02 --Rmax 12.5");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "run.ini"), expectedIni("water.iff", "water.gr", "0.02", "12.5", "0.0997"));
}

// vexo runs in the directory of its INI file, so the INI file names the input file from there.
TEST_F(ImportTest, IniFileNamesTheInputFileFromItsOwnDirectory) {
    writeFile(dir / "in.txt", twoPoints);
    // INI file and data are both in run, so the INI file names the data without a directory
    // although -o had one.
    Outcome run = import("in.txt -t F -o run/argon.iff --ini run/argon.ini --ro0 0.02125");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "run" / "argon.ini"), expectedIni("argon.iff", "vexo.gr", "0.05", "20", "0.02125"));
    EXPECT_EQ(readFile(dir / "run" / "argon.iff"), "1 1\n2 1\n");

    // Now the data lie one directory above the INI file, and the name written must climb out of
    // run with "../".
    run = import("in.txt -t F -o argon.iff --ini run/argon.ini --ro0 0.02125");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "run" / "argon.ini"), expectedIni("../argon.iff", "vexo.gr", "0.05", "20", "0.02125"));
}

TEST_F(ImportTest, OverwritesAnOldOutputAndLeavesNoTemporaryFile) {
    writeFile(dir / "in.txt", twoPoints);
    // The old text is longer than the new, so a write that did not cut the file to its new length
    // would leave a tail behind.
    writeFile(dir / "vexo.iff", "old contents that are longer than the new ones\n");
    ASSERT_EQ(import("in.txt -t S").status, 0);
    // S = 1 at both points, so F = Q * 0 = 0.
    EXPECT_EQ(readFile(dir / "vexo.iff"), "1 0\n2 0\n");
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(ImportTest, OutputThatCannotBeWrittenIsBadInput) {
    writeFile(dir / "in.txt", twoPoints);
    // The command line is well formed and only the directory is absent, so the status is 1 and not
    // the 2 of wrong usage.
    Outcome run = import("in.txt -t S -o missing-directory/vexo.iff");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write missing-directory/vexo.iff"), std::string::npos) << run.err;
}

// F(Q) of a first shell alone, 0.5 to 12 in steps of 0.05, with a small ripple for noise.
std::string firstShellTable(bool shell) {
    std::string text;
    // 231 points: 0.5 + 0.05 * 230 = 12.
    for (int k = 0; k <= 230; ++k) {
        const double Q = 0.5 + 0.05 * k;
        // The shell is a damped sine of amplitude 2, distance 2.6 and phase 0.3. The ripple is a
        // thousandth of that amplitude. Without the shell its phase grows with k squared, so it
        // has no steady period that a single sine could fit.
        const double F = (shell ? 2.0 * std::sin(2.6 * Q + 0.3) * std::exp(-0.5 * 0.07 * 0.07 * Q * Q) : 0) +
                         0.002 * std::sin(37.0 * k * (shell ? 1 : k));
        char line[64];
        std::snprintf(line, sizeof line, "%.4f %.6f\n", Q, F);
        text += line;
    }
    return text;
}

// getline drops the line ends, and a final one starts no further line, so the size is the number
// of data rows.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(ImportTest, ExtendHighQAddsTheFormAndSaysWhichPointsWereMeasured) {
    writeFile(dir / "shell.fq", firstShellTable(true));
    // The factor multiplies the last Q: 12 * 1.5 = 18, which is 6 / 0.05 = 120 steps further. Both
    // extensions are asked for together, so the points added at low Q must not upset the count of
    // those at high Q.
    Outcome run = import("shell.fq -t F --extend-high-q 1.5 --extend-low-q");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("--extend-high-q 1.5: added 120 points from Q = 12.05 to 18 with the first shell's form: "
                           "r1 2.6"),
              std::string::npos)
        << run.err;
    const std::vector<std::string> lines = linesOf(readFile(dir / "vexo.iff"));
    // 9 low-Q points (0.05 .. 0.45), the 231 measured, 120 of the form.
    ASSERT_EQ(lines.size(), 9u + 231u + 120u);
    // Index 239 is the last measured point. The blank after 12 matters, as without it a line for
    // 12.05 would be rejected only by chance of its third character.
    EXPECT_EQ(lines[9 + 230].substr(0, 3), "12 ");
    for (std::size_t k = 240; k < lines.size(); ++k) {
        double Q = 0, F = 0;
        std::istringstream(lines[k]) >> Q >> F;
        // Index 240 is the first added point and lies one step beyond 12, at 12.05.
        EXPECT_NEAR(Q, 12 + 0.05 * static_cast<double>(k - 239), 1e-9);
        // The allowance of 0.02 is ten times the ripple, or 1% of the amplitude, so the fit has to
        // recover the form itself and not merely its size.
        EXPECT_NEAR(F, 2.0 * std::sin(2.6 * Q + 0.3) * std::exp(-0.5 * 0.07 * 0.07 * Q * Q), 0.02) << lines[k];
    }
    const std::string companion = readFile(dir / "vexo.iff.measured");
    // 9 low-Q points and 231 measured make 240: the count covers all the lines that stand before
    // the form, not the measured ones alone.
    EXPECT_NE(companion.find("measured_points = 240\n"), std::string::npos) << companion;
    EXPECT_NE(companion.find("factor = 1.5\n"), std::string::npos) << companion;
    // The fitted distance comes out just under the true 2.6. The line end in front makes sure that
    // r1 is a whole key and not the tail of another.
    EXPECT_NE(companion.find("\nr1 = 2.599"), std::string::npos) << companion;

    // An import without the extension leaves no companion to mislabel its data.
    ASSERT_EQ(import("shell.fq -t F").status, 0);
    EXPECT_EQ(linesOf(readFile(dir / "vexo.iff")).size(), 231u);
    EXPECT_FALSE(fs::exists(dir / "vexo.iff.measured"));
}

TEST_F(ImportTest, ExtendHighQRefusedByTheFitWritesNothing) {
    // The table without the shell, so there is no form in it to find.
    writeFile(dir / "noise.fq", firstShellTable(false));
    Outcome run = import("noise.fq -t F --extend-high-q 2");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("noise.fq: --extend-high-q: the first shell's form does not describe the data: "),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir / "vexo.iff"));
    EXPECT_FALSE(fs::exists(dir / "vexo.iff.measured"));
    // The factor must be a number above 1. These runs use the same hopeless data but end with 2,
    // not 1, so the option is refused before the fit is tried.
    for (const char* factor : {"1", "0.5", "x"}) {
        EXPECT_EQ(import(std::string("noise.fq -t F --extend-high-q ") + factor).status, 2) << factor;
    }
}

TEST_F(ImportTest, HelpNamesTheOptionsAndSucceeds) {
    // Help that was asked for is a success and goes to stdout, unlike usage errors, whose messages
    // go to stderr.
    Outcome run = import("--help");
    EXPECT_EQ(run.status, 0);
    // Only the presence of each name is checked, so the wording and layout of the help may change.
    // The last entry is not an option but a phrase on how the automatic step is chosen.
    for (const char* option :
         {"--quantity", "--columns", "--qmin", "--qmax", "--output", "--ini", "--ro0", "--rdown", "--extend-low-q",
          "--extend-high-q", "--scale", "--dR", "a quarter of the resolution pi/Qmax"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
