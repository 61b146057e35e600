#include "files/input_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files/files_test_support.h"
#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

// The data land in the test's calculation, as the start of a run puts them;
// a grid refused as unequal is there too, to be looked at.
Report readInputFileIntoCalc(const char* fileName) {
    const Reading<FqData> reading = readInputFile(fileName);
    calc.data.Qmin = reading.value.Qmin;
    calc.data.Qmax = reading.value.Qmax;
    calc.data.dQ = reading.value.dQ;
    calc.data.nQ = static_cast<int32_t>(reading.value.F.size()) - 1;
    std::copy(reading.value.F.begin(), reading.value.F.end(), calc.data.Fexp);
    return reading.report;
}

using InputFileTest = FilesTest;

// n pairs Q = 0.5 + 0.01 j, F = j, one a line.
std::string pairs(int n) {
    std::string text;
    for (int j = 0; j < n; ++j) text += std::to_string(0.5 + 0.01 * j) + " " + std::to_string(j) + "\n";
    return text;
}

TEST_F(InputFileTest, TakesTheGridFromTheFirstAndLastQ) {
    const std::string layouts[] = {
        "0.5 1\n0.6 2\n5.0 3\n",  // unequal spacing is taken on trust
        "0.5 1\n0.6 2\n5.0 3",   "0.5 1\r0.6 2\r5.0 3\r", "0.5 1 0.6 2 5.0 3", "\n\n  0.5\t1\r\n0.6\n2\r\n\f5.0 3\n\n",
    };
    for (const std::string& layout : layouts) {
        resetCalculation();
        writeFile("data.iff", layout);
        readInputFileIntoCalc("data.iff");
        EXPECT_EQ(calc.data.nQ, 2);
        EXPECT_EQ(calc.data.Qmin, 0.5);
        EXPECT_EQ(calc.data.Qmax, 5.0);
        EXPECT_EQ(calc.data.dQ, 2.25);
        EXPECT_EQ(calc.data.Fexp[0], 1);
        EXPECT_EQ(calc.data.Fexp[1], 2);
        EXPECT_EQ(calc.data.Fexp[2], 3);
    }
}

// The literal reader took 0 for the missing F: a point never measured.
TEST_F(InputFileTest, RefusesALastQWithoutItsF) {
    const std::pair<std::string, const char*> cases[] = {
        {"0.5 1\n0.6 2\n0.8\n", "line 3 holds Q = 0.8"},
        {"0.5 1\n0.6 2\n0.8", "line 3 holds Q = 0.8"},
        {"0.5 1\n0.6", "line 2 holds Q = 0.6"},
        {"0.5 1 0.6 2 0.7 3\r\n\r\n0.8 \n\n", "line 3 holds Q = 0.8"},
        {pairs(14999) + "150.49", "line 15000 holds Q = 150.49"},
    };
    for (const auto& [contents, where] : cases) {
        writeFile("data.iff", contents);
        EXPECT_EQ(consoleOf(readInputFileIntoCalc("data.iff"), "^$"),
                  std::string("The input file data.iff cannot be used: ") + where + " without its F !\n\n")
            << contents.substr(0, 40);
    }
}

TEST_F(InputFileTest, Accepts15000Pairs) {
    writeFile("big.iff", pairs(15000));
    readInputFileIntoCalc("big.iff");
    EXPECT_EQ(calc.data.nQ, 14999);
    EXPECT_EQ(calc.data.Qmin, 0.5);
    EXPECT_EQ(calc.data.Qmax, 150.49);
    EXPECT_EQ(calc.data.Fexp[14999], 14999);
    EXPECT_EQ(calc.data.dQ, (150.49 - 0.5) / 14999);
}

TEST_F(InputFileTest, Refuses15001Pairs) {
    writeFile("big.iff", pairs(15001));
    EXPECT_EQ(consoleOf(readInputFileIntoCalc("big.iff"), "^$"), "Too much points in the file: big.iff !\n\n");
}

TEST_F(InputFileTest, AHeaderLineEndsInTooMuchPointsAndIsNamedOnStandardError) {
    writeFile("head.iff", "Q F(Q)\n" + pairs(3));
    EXPECT_EQ(
        consoleOf(readInputFileIntoCalc("head.iff"), "^vexo: input file head.iff: line 1 holds \"Q\", not a number\n$"),
        "Too much points in the file: head.iff !\n\n");

    writeFile("comment.iff", pairs(3) + "# end\n");
    EXPECT_EQ(consoleOf(readInputFileIntoCalc("comment.iff"),
                        "^vexo: input file comment.iff: line 4 holds \"#\", not a number\n$"),
              "Too much points in the file: comment.iff !\n\n");
}

TEST_F(InputFileTest, RefusesFewerThanTwoPairs) {
    for (const char* contents : {"", " \n\n", "0.5", "0.5 1\n", "0.5 1 "}) {
        writeFile("few.iff", contents);
        EXPECT_EQ(consoleOf(readInputFileIntoCalc("few.iff")),
                  "The input file few.iff holds fewer than two (Q, F) pairs !\n\n")
            << '"' << contents << '"';
    }
}

// Scripts read the message on standard output; the reason is a detail.
TEST_F(InputFileTest, RefusesAFileThatCannotBeOpenedAndSaysWhy) {
    std::filesystem::create_directory("folder.iff");
    writeFile("data.iff", pairs(3));
    const std::pair<const char*, const char*> cases[] = {
        {"absent.iff", "No such file or directory"},
        {"folder.iff", "a directory"},
        {"data.iff/x.iff", "Not a directory"},
    };
    for (const auto& [name, reason] : cases) {
        EXPECT_EQ(consoleOf(readInputFileIntoCalc(name),
                            std::string("^vexo: input file ") + name + " cannot be opened: " + reason + "\n$"),
                  std::string("Could not find input file: ") + name + "\n");
    }
    EXPECT_EQ(consoleOf(withNoFreeDescriptor([] { return readInputFileIntoCalc("data.iff"); }),
                        "^vexo: input file data.iff cannot be opened: Too many open files\n$"),
              "Could not find input file: data.iff\n");
    // Root passes permission bits, so only another user meets this.
    if (geteuid() != 0) {
        std::filesystem::permissions("data.iff", std::filesystem::perms::none);
        EXPECT_EQ(consoleOf(readInputFileIntoCalc("data.iff"),
                            "^vexo: input file data.iff cannot be opened: Permission denied\n$"),
                  "Could not find input file: data.iff\n");
    }
}

// The transforms and the sum rule assume Q = Qmin + i*dQ: a file whose Q
// runs downwards or is not equally spaced gives a wrong G(R), so it is
// refused; values printed with a few digits pass.
TEST_F(InputFileTest, RefusesQValuesOffTheEquallySpacedGrid) {
    const std::string resample = "vexo-import resamples a data file onto an equally spaced grid.\n\n";
    const struct {
        const char* contents;
        const char* reason;
    } refused[] = {
        {"0.5 1\n0.4 2\n0.3 3\n", "do not increase: line 2 holds Q = 0.4 after 0.5"},
        {"0.5 1\n0.6 2\n0.6 3\n0.8 4\n", "do not increase: line 3 holds Q = 0.6 after 0.6"},
        {"0.5 1\n0.6 2\n0.75 3\n0.8 4\n",
         "are not equally spaced: line 3 holds Q = 0.75 where the grid from 0.5 in steps of 0.1 has 0.7"},
    };
    for (const auto& c : refused) {
        writeFile("data.iff", c.contents);
        EXPECT_EQ(consoleOf(readInputFileIntoCalc("data.iff")),
                  std::string("The Q values of the input file data.iff ") + c.reason + " !\n" + resample);
    }
    // 1/3 printed with four digits strays far less than a tenth of a step.
    writeFile("data.iff", "0 1\n0.3333 2\n0.6667 3\n1 4\n");
    EXPECT_FALSE(readInputFileIntoCalc("data.iff").refused());
}

}  // namespace

}  // namespace vexo
