/*
 * Checks, cell by cell, what the display functions leave on the console: the status screen with
 * its notice, run progress and step size, and the progress line on row 12. The tests set fields of
 * calc or pass values directly, call the drawing functions, then read characters back through
 * rowText and textAt and the cursor through textRow and textColumn. The text position is shared
 * state: the status functions hand it back at row 12, column 1, because writeProgressLine is given
 * no position and writes where the cursor stands. The last test compares that line with text built
 * by snprintf.
 */
#include "display/status_screen.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "console/screen_contents.h"
#include "display/console_stream.h"
#include "display/display_fixture.h"
#include "display/progress_line.h"
#include "prob/probability.h"
#include "test_calculation.h"

namespace vexo {

namespace {

class StatusScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // These numbers agree with one another (20 / 0.05 = 400 steps) and reappear as literal
        // text in the drawing test, so a change here must be made there too.
        calc.grid.Rmax = 20;
        calc.grid.dR = 0.05;
        calc.grid.nG = 400;
        calc.walk.dG = 0.02;
        calc.data.Qmax = 25.5;
        calc.data.dQ = 0.05;
        calc.data.nQ = 500;
        calc.walk.nTherm = 5000;
    }
};

// The column widths are 8, 10, 11, 11, 12, 10, 9 and 7, 78 characters in all; two blanks fill the
// row of 80. Up to the last column they must match the field widths of the progress line, or
// values no longer stand under their headings.
const char* const HEADER = "Steps   Acpt.(%)  chi2(Q)    Noise(R)   Probab.     Density   Norm(G)  Adv.   ";

TEST_F(StatusScreenTest, DrawsEveryLabelAtItsRowAndColumn) {
    // The notice on row 15 is drawn only while this is set; its 5000 is nTherm.
    calc.walk.thermalising = 1;
    showStatusScreen(calc);
    EXPECT_EQ(rowText(5, 49), "Rmax = 20    dR = 0.05    nG = 400");
    EXPECT_EQ(textAt(5, 50, 9), "dG = 0.02");
    EXPECT_EQ(rowText(7), "Qmax = 25.5    dQ = 0.05    nQ = 500");
    EXPECT_EQ(textAt(10, 1, 80), std::string(HEADER) + "  ");
    EXPECT_EQ(rowText(15), "Thermalising ... 5000 accepted steps.");
    EXPECT_EQ(rowText(18), "Keyboard commands:");
    EXPECT_EQ(rowText(19), "");
    EXPECT_EQ(rowText(20), "<I> Display the Structure Factor.");
    EXPECT_EQ(rowText(21), "<G> Display the Reduced RDF.");
    EXPECT_EQ(rowText(22), "<Q> Quit the program.");
    EXPECT_EQ(rowText(23), "<R> End the run here and write the results.");
    // Together with the rows checked above, this list covers all of rows 1 to 25, so a stray
    // character anywhere on them fails the test.
    for (int row : {1, 2, 3, 4, 6, 8, 9, 11, 12, 13, 14, 16, 17, 24, 25}) EXPECT_EQ(rowText(row), "") << row;
    EXPECT_EQ(textRow(), 12);
    EXPECT_EQ(textColumn(), 1);
}

// The free rows 16 and 17: how far the walk is and how long it will take.
TEST_F(StatusScreenTest, RunProgressShowsTheAcceptedStepsAndTheTimeLeft) {
    struct Case {
        int32_t accepted;
        int32_t NMCS;
        double elapsed;
        const char* steps;
        const char* time;
    };
    // The time left is elapsed * (NMCS - accepted) / accepted, cut to whole seconds: 30.5 * 300000
    // / 100000 = 91.5 gives 0:01:31. With nothing accepted there is no rate, hence the dash. The
    // third case needs about 8e12 seconds and more than 2^31 hours, beyond 32-bit arithmetic. A
    // run of 0 steps counts as 100 % and must not divide by zero.
    const Case cases[] = {
        {0, 400000, 0, "Accepted steps: 0 of 400000 (0.0 %)", "Elapsed 0:00:00    left about -"},
        {100000, 400000, 30.5, "Accepted steps: 100000 of 400000 (25.0 %)", "Elapsed 0:00:30    left about 0:01:31"},
        {1, 2000000000, 4000, "Accepted steps: 1 of 2000000000 (0.0 %)",
         "Elapsed 1:06:40    left about 2222222221:06:40"},
        {0, 0, 1, "Accepted steps: 0 of 0 (100.0 %)", "Elapsed 0:00:01    left about -"},
    };
    for (const Case& c : cases) {
        eraseScreen();
        showRunProgress(c.accepted, c.NMCS, c.elapsed);
        EXPECT_EQ(rowText(16), c.steps);
        EXPECT_EQ(rowText(17), c.time);
        EXPECT_EQ(textRow(), 12);
        EXPECT_EQ(textColumn(), 1);
    }
    // A shorter time left, as the hours fall to one digit, leaves nothing of the longer one.
    showRunProgress(1000, 2000, 36000);
    // The first call shows 10:00:00 twice. Here 35990 * 999 / 1001 is 35918 seconds, 9:58:38, so
    // the row becomes two characters shorter and the old tail must be blanked.
    showRunProgress(1001, 2000, 35990);
    EXPECT_EQ(rowText(17), "Elapsed 9:59:50    left about 9:58:38");
}

TEST_F(StatusScreenTest, KeepsWhatStandsOnTheProgressAndNoticeRows) {
    // Both rows are filled before the screen is drawn, so the test fails if showStatusScreen
    // begins by clearing the whole screen.
    moveTextCursor(12, 1);
    con << "previous progress line";
    moveTextCursor(1, 1);
    con << "start-up message";
    showStatusScreen(calc);
    EXPECT_EQ(rowText(12), "previous progress line");
    EXPECT_EQ(rowText(1), "start-up message");
    EXPECT_EQ(rowText(15), "") << "no notice once thermalisation is over";
}

TEST_F(StatusScreenTest, ErasingTheNoticeBlanksRow15AndReturnsToTheProgressLine) {
    calc.walk.thermalising = 1;
    showStatusScreen(calc);
    eraseThermalisationNotice();
    EXPECT_EQ(rowText(15), "");
    // The commands further down must survive: only the notice's row is blanked, not the rest of
    // the screen.
    EXPECT_EQ(rowText(18), "Keyboard commands:");
    EXPECT_EQ(textRow(), 12);
    EXPECT_EQ(textColumn(), 1);
}

TEST_F(StatusScreenTest, StepSizeRefreshWritesAtColumn55AndWipesALongerValue) {
    showStatusScreen(calc);
    calc.walk.dG = -1.23456789e-5;
    refreshStepSize(calc);
    // Six significant digits are shown, which makes this value 12 characters long, against 6 for
    // the 0.0428 that follows.
    EXPECT_EQ(textAt(5, 50, 17), "dG = -1.23457e-05");
    calc.walk.dG = 1.07 * 0.04;
    refreshStepSize(calc);
    // The 11 visible characters are followed by 14 blanks, which proves that the tail of the
    // longer value is gone.
    EXPECT_EQ(textAt(5, 50, 25), "dG = 0.0428              ");
    EXPECT_EQ(textRow(), 12);
    EXPECT_EQ(textColumn(), 1);
}

TEST_F(StatusScreenTest, TextModeClearsTheScreenAndGraphicsModeHasThirtyRows) {
    showStatusScreen(calc);
    enterGraphicsMode();
    moveTextCursor(30, 1);
    con << "bottom";
    EXPECT_EQ(rowText(30), "bottom");
    enterTextMode();
    EXPECT_EQ(rowText(5), "");
    EXPECT_EQ(textRow(), 1);
    EXPECT_EQ(textColumn(), 1);
}

// The progress line, on row 12 where the status screen leaves the text position.
class ProgressLineTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // No status screen is drawn here, so the fixture itself puts the cursor where that screen
        // would have left it.
        moveTextCursor(12, 1);
    }
};

TEST_F(ProgressLineTest, FormatsTheEightColumnsAndReturnsToColumnOne) {
    calc.walk.chi2 = 0.123456;
    calc.walk.noiseCur = 12.25;
    calc.walk.Pcur = 2.5e-7;
    // The line shows sumQF / DENSITY_DIVISOR, so scaling by the divisor makes the column read
    // 0.1000 whatever the divisor is.
    calc.walk.sumQF = 0.1 * DENSITY_DIVISOR;
    calc.walk.normCur = -1.25;
    writeProgressLine(calc, 4000, 0.25, 0.0123);
    EXPECT_EQ(rowText(12), "4000    25        0.1235     12.25      2.5e-007    0.1000    -1.25    1.2");
    EXPECT_EQ(textRow(), 12);
    EXPECT_EQ(textColumn(), 1);
}

TEST_F(ProgressLineTest, ShowsZeroAcceptanceAndAdvanceBeforeTheFirstReport) {
    calc.walk.Pcur = 1e-200;
    calc.walk.sumQF = 0.5 * DENSITY_DIVISOR;
    writeProgressLine(calc, 1, 0, 0);
    EXPECT_EQ(rowText(12), "1       0         0.0000     0.00       1.0e-200    0.5000    0.00     0.0");
}

TEST_F(ProgressLineTest, ProbabilityColumnAlwaysHasThreeExponentDigits) {
    const struct {
        double Pcur;
        const char* shown;
    } cases[] = {
        {1.0, "1.0e+000    "},
        {2.5e-7, "2.5e-007    "},
        {-3.25e12, "-3.2e+012   "},
        {1.7e308, "1.7e+308    "},
        {std::numeric_limits<double>::infinity(), "inf         "},
        {-std::numeric_limits<double>::infinity(), "-inf        "},
    };
    for (const auto& c : cases) {
        calc.walk.Pcur = c.Pcur;
        moveTextCursor(12, 1);
        writeProgressLine(calc, 0, 0, 0);
        // Column 41 follows the first four fields, 8 + 10 + 11 + 11 = 40 cells.
        EXPECT_EQ(textAt(12, 41, 12), c.shown) << c.Pcur;
    }
    calc.walk.Pcur = std::nan("");
    writeProgressLine(calc, 0, 0, 0);
    // Only the letters are looked for, since a NaN may be printed with a sign.
    EXPECT_NE(textAt(12, 41, 12).find("nan"), std::string::npos);
}

TEST_F(ProgressLineTest, HugeValuesAreCutAtTheRowsEndAndNeverWrap) {
    calc.walk.chi2 = 1e300;
    calc.walk.normCur = -std::numeric_limits<double>::max();
    writeProgressLine(calc, 7, 0, 0);
    // Every later column is pushed to the right, as far as the row goes.
    EXPECT_EQ(textAt(12, 1, 20), "7       0         10");
    // With four decimals 1e300 has 301 digits before the point, so it fills the row from column 19
    // on. The minus sign of normCur would be caught here if that value still reached the row.
    EXPECT_EQ(textAt(12, 1, 80).find_first_not_of("0123456789 ."), std::string::npos);
    EXPECT_EQ(rowText(13), "");
    EXPECT_EQ(textRow(), 12);
}

// Past 2^31 passes the count goes on; a value that fills its field still
// has a blank after it, so that a script reading columns gets them right.
TEST_F(ProgressLineTest, CountsOfAnyLengthStayApartFromTheNextColumn) {
    calc.walk.Pcur = 1e-200;
    const struct {
        int64_t nTrials;
        const char* start;
    } cases[] = {
        {9999999, "9999999 25 "},
        {10000000, "10000000 25 "},
        {int64_t{1} << 31, "2147483648 25 "},
        {1000000000000, "1000000000000 25 "},
    };
    for (const auto& c : cases) {
        moveTextCursor(12, 1);
        eraseScreen();
        moveTextCursor(12, 1);
        writeProgressLine(calc, c.nTrials, 0.25, 0);
        EXPECT_EQ(textAt(12, 1, static_cast<int>(std::strlen(c.start))), c.start) << c.nTrials;
        EXPECT_EQ(rowText(13), "") << c.nTrials;
    }
}

// printf's field, and one blank after it when the value fills it or more.
std::string field(const char* text, int width) {
    std::string value = text;
    if (static_cast<int>(value.size()) >= width) return value + " ";
    value.resize(static_cast<std::size_t>(width), ' ');
    return value;
}

template <class T>
std::string formatted(const char* format, T value, int width) {
    // The largest double takes 309 digits before the point, so even with sign and decimals the
    // text fits without being cut.
    char text[2048];
    std::snprintf(text, sizeof text, format, value);
    return field(text, width);
}

// The fields are formed without the C library's printf; they must still be
// its text, ties and huge values included.
TEST_F(ProgressLineTest, FieldsAreThoseOfTheCLibraryConversions) {
    // The fixed seed repeats the same values on each run with a given standard library, so a
    // failing x can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 12);
    // What counts is the stored binary value: 0.125 is an exact tie at two decimals, while 1.005
    // is stored slightly below its decimal form and rounds down.
    const double ties[] = {0.125, 2.5, -0.5, 1.005, 0.00005, 12.345, 1e15 + 0.5};
    for (int i = 0; i < 2000; ++i) {
        const double x = i < 7 ? ties[i] : mantissa(random) * std::pow(10.0, exponent(random));
        calc.walk.chi2 = x;
        calc.walk.noiseCur = x / 3;
        // The factor keeps the exponent at three digits for any nonzero x here: even 1e15 gives
        // about 1e-135.
        calc.walk.Pcur = std::fabs(x) * 1e-150;
        calc.walk.sumQF = x * DENSITY_DIVISOR;
        calc.walk.normCur = -x;
        const double acceptFraction = x / 7, adv = x * 1.5;
        char probability[32];
        std::snprintf(probability, sizeof probability, "%.1e", calc.walk.Pcur);
        std::string widened = probability;
        const size_t mark = widened.find('e');
        // mark + 2 skips the e and its sign, so the difference counts exponent digits: 2.5e-07 has
        // two and becomes 2.5e-007. Text without an e, such as inf, stays as it is.
        if (mark != std::string::npos && widened.size() - (mark + 2) < 3) widened.insert(mark + 2, "0");
        // Density is divided back from sumQF instead of using x, because multiplying and then
        // dividing need not return exactly x.
        std::string wanted = formatted("%i", i, 8) + formatted("%.0f", 100 * acceptFraction, 10) +
                             formatted("%.4f", calc.walk.chi2, 11) + formatted("%.2f", calc.walk.noiseCur, 11) +
                             field(widened.c_str(), 12) + formatted("%.4f", calc.walk.sumQF / DENSITY_DIVISOR, 10) +
                             formatted("%.2f", calc.walk.normCur, 9) + formatted("%.1f", 100 * adv, 6);
        // The fields add up to 77 cells when none overflows; longer lines are cut at 78, so that
        // the blank after them is still on the row.
        if (wanted.size() > 78) wanted.resize(78);
        wanted += " ";  // the CR is no cell
        moveTextCursor(12, 1);
        eraseScreen();
        moveTextCursor(12, 1);
        writeProgressLine(calc, i, acceptFraction, adv);
        // ASSERT stops at the first mismatch, so one wrong conversion does not report up to 2000
        // failures.
        ASSERT_EQ(textAt(12, 1, static_cast<int>(std::min<std::size_t>(wanted.size(), 80))), wanted.substr(0, 80))
            << "x = " << x;
        ASSERT_EQ(rowText(13), "") << "x = " << x;
    }
}

}  // namespace

}  // namespace vexo
