#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/screen_contents.h"
#include "display/display_fixture.h"
#include "display/f_screen.h"
#include "display/g_screen.h"
#include "display/graph_plot.h"
#include "model/transforms.h"
#include "test_calculation.h"

namespace vexo {

namespace {

int pixelsInRow(int y, int colour, int fromX = 0, int toX = SCREEN_WIDTH - 1) {
    int count = 0;
    for (int x = fromX; x <= toX; ++x) count += pixelColour(x, y) == colour;
    return count;
}

int pixelsOnScreen(int colour) {
    int count = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) count += pixelsInRow(y, colour);
    return count;
}

int rowsHolding(int colour) {
    int rows = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) rows += pixelsInRow(y, colour) > 0;
    return rows;
}

// A horizontal line of the screen: most of its row in the colour, none of the
// rows beside it (nothing else on these screens is drawn in dark grey).
void expectZeroLine(int y) {
    EXPECT_GT(pixelsInRow(y, DARK_GREY), SCREEN_WIDTH / 2) << "row " << y;
    EXPECT_EQ(pixelsInRow(y - 1, DARK_GREY), 0) << "row " << y - 1;
    EXPECT_EQ(pixelsInRow(y + 1, DARK_GREY), 0) << "row " << y + 1;
}

// A bar of the column x from its foot to its tip, both included, and no further.
void expectBar(int x, int foot, int tip) {
    const int step = tip < foot ? -1 : 1;
    for (int y = foot; y != tip + step; y += step) EXPECT_EQ(pixelColour(x, y), RED) << "x " << x << " y " << y;
    EXPECT_NE(pixelColour(x, tip + step), RED) << "past the tip at x " << x;
}

void setValues(double* array, std::initializer_list<double> values) {
    int i = 0;
    for (double v : values) array[i++] = v;
}

// Five R points with exact scales: maxG 2, minG -1, maxDiff 0.5, minDiff -1.5,
// so yScale = 430 / 5 = 86 and xScale = 639 / 4.
class GScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        calc.grid.nG = 4;
        setValues(calc.walk.Gstart, {0.5, 1, 2, 0.5, 0});
        setValues(calc.walk.Gsum, {2, 3, 1, -2, 0});  // Gavg 1, 1.5, 0.5, -1, 0
        calc.walk.Wsum = 2;
        setValues(calc.walk.dGlast, {0, 0.5, 0, -0.25, 0});
        setValues(calc.walk.noiseTerm, {0, 0, 1, 0.5, 0});
    }
};

TEST_F(GScreenTest, LabelsStandOnTheirTextRows) {
    drawGScreen(calc);
    EXPECT_EQ(rowText(1), "Noise");
    EXPECT_EQ(rowText(5), "Reduced");
    EXPECT_EQ(rowText(6), "RDF");
    EXPECT_EQ(rowText(30), "Difference");
}

TEST_F(GScreenTest, AverageIsFormedAndLeftInPlace) {
    drawGScreen(calc);
    const double expected[] = {1, 1.5, 0.5, -1, 0};
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(calc.walk.Gavg[i], expected[i]) << i;
}

TEST_F(GScreenTest, ZeroLinesLieAtTheSharedScale) {
    drawGScreen(calc);
    expectZeroLine(222);  // zero of G: 2 * 86 + 50
    expectZeroLine(351);  // zero of the difference: -1.5 * 86 + 480
    expectZeroLine(50);   // base of the noise panel
}

TEST_F(GScreenTest, LargestBarIs25PixelsAndTheSignGivesItsDirection) {
    drawGScreen(calc);
    expectBar(159, 222, 197);  // +0.5, the largest change, points up
    expectBar(479, 222, 234);  // -0.25: trunc(222 + 12.5), down
    EXPECT_EQ(pixelColour(0, 222), DARK_GREY) << "the bars begin at j = 1";
}

TEST_F(GScreenTest, CurvesStartAtTheLeftEdgeAndEndAtTheRightOne) {
    drawGScreen(calc);
    EXPECT_EQ(pixelColour(0, 179), LIGHT_BLUE);   // Gstart[0] = 0.5
    EXPECT_EQ(pixelColour(0, 136), WHITE);        // Gavg[0] = 1
    EXPECT_EQ(pixelColour(0, 308), LIGHT_GREEN);  // difference 0.5, the panel's top
    EXPECT_EQ(pixelColour(0, 50), BROWN);
    EXPECT_EQ(pixelColour(639, 222), WHITE);
    EXPECT_EQ(pixelColour(639, 351), LIGHT_GREEN);
    EXPECT_EQ(pixelColour(319, 0), BROWN);  // the largest noise term at the top
}

TEST_F(GScreenTest, LowestDifferenceFallsOnY480AndIsClipped) {
    drawGScreen(calc);
    // The difference is at its lowest at j = 2 and 3: the curve runs along
    // y = 480, just below the screen, and meets the bottom row only where
    // it comes down and goes up again.
    EXPECT_EQ(pixelsInRow(479, LIGHT_GREEN, 322, 477), 0);
    EXPECT_GT(pixelsInRow(479, LIGHT_GREEN, 310, 321), 0);
    EXPECT_GT(pixelsInRow(479, LIGHT_GREEN, 478, 490), 0);
}

TEST_F(GScreenTest, ReturnsToTheStatusScreenInTextMode) {
    showGScreen(calc);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(rowText(row), "") << row;
    EXPECT_EQ(rowText(18), "Keyboard commands:");
    EXPECT_EQ(textRow(), 12);
    EXPECT_EQ(textColumn(), 1);
}

// Five Q points with Fcalc = 0 (no interior R point): maxF 2, minF -1,
// maxDiff 1, minDiff -2, so yScale = 480 / 6 = 80.
class FScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        calc.grid.nG = 1;
        calc.grid.dR = 0.1;
        calc.walk.Wsum = 1;
        calc.data.nQ = 4;
        calc.data.Qmin = 1;
        calc.data.dQ = 0.5;
        calc.data.Qmax = 3;
        setValues(calc.data.Fexp, {1, 2, -1, 0, 0.5});
        setValues(calc.walk.dFshow, {-0.5, 0, 0.25, 0, 0});
    }
};

TEST_F(FScreenTest, LabelsStandOnTheirTextRows) {
    drawFScreen(calc);
    EXPECT_EQ(rowText(1), "Structure");
    EXPECT_EQ(rowText(2), "Factor");
    EXPECT_EQ(rowText(30), "Difference");
}

TEST_F(FScreenTest, ZeroLinesBarsAndFirstPoints) {
    drawFScreen(calc);
    EXPECT_GT(pixelsInRow(160, WHITE), SCREEN_WIDTH - 10) << "Fcalc = 0 lies on the zero line of F";
    expectZeroLine(320);         // zero of the difference: -2 * 80 + 480
    expectBar(0, 160 + 1, 185);  // j = 0 has a bar too; its foot is under the Fcalc curve
    expectBar(319, 160 - 1, 147);
    EXPECT_EQ(pixelColour(0, 80), LIGHT_BLUE);
    EXPECT_EQ(pixelColour(0, 400), LIGHT_GREEN);
}

// A small grid on which the transforms do real work.
void setUpSmallGrid() {
    calc.grid.nG = 10;
    calc.grid.dR = 0.1;
    calc.data.nQ = 20;
    calc.data.Qmin = 0.5;
    calc.data.Qmax = 10.5;
    calc.data.dQ = 0.5;
    for (int i = 0; i <= calc.data.nQ; ++i) calc.data.Fexp[i] = std::sin(0.3 * i);
    calc.walk.dFshow[0] = 0.1;
}

// The screen draws from its own transform: the walk's Fcalc is the loop's.
TEST_F(DisplayTest, FScreenLeavesTheWalksFcalcAndTheStatusScreen) {
    setUpSmallGrid();
    for (int i = 1; i < calc.grid.nG; ++i) {
        calc.walk.G[i] = std::cos(0.7 * i);
        calc.walk.Gsum[i] = 3 * calc.walk.G[i] + 0.01 * i;
    }
    calc.walk.Wsum = 3;
    for (int i = 0; i <= calc.data.nQ; ++i) calc.walk.Fcalc[i] = 99;

    showFScreen(calc);
    for (int i = 0; i <= calc.data.nQ; ++i) EXPECT_EQ(calc.walk.Fcalc[i], 99) << i;
    EXPECT_EQ(calc.walk.Gavg[5], calc.walk.Gsum[5] / 3);
    EXPECT_EQ(rowText(18), "Keyboard commands:");
    EXPECT_EQ(textRow(), 12);
}

TEST_F(DisplayTest, FScreenDrawsTheFOfTheAverageNotOfTheCurrentState) {
    setUpSmallGrid();
    for (int i = 1; i < calc.grid.nG; ++i) calc.walk.Gsum[i] = std::cos(0.7 * i);  // G stays 0
    calc.walk.Wsum = 1;
    drawFScreen(calc);
    EXPECT_GT(rowsHolding(WHITE), 10) << "the F of G = 0 would be a flat line";
}

// States the screens meet at the edges of a run. Each must draw what it can,
// leave out what has no finite scale, and never convert a value that is not
// finite to a coordinate (the sanitizers watch the conversions).
struct DegenerateState {
    const char* name;
    void (*prepare)();
    // Colours that must not appear on the G(R) screen.
    std::vector<int> absentOnG;
};

const DegenerateState DEGENERATE_STATES[] = {
    {"before the first accepted move",
     [] {
         for (int i = 1; i < calc.grid.nG; ++i) calc.walk.Gsum[i] = calc.walk.Gstart[i] = calc.walk.G[i] = 0.2 * i;
         calc.walk.Wsum = 1;
     },
     {RED, BROWN}},
    {"Wsum 0 after thermalisation",
     [] {
         for (int i = 1; i < calc.grid.nG; ++i) calc.walk.Gstart[i] = 0.2 * i;
         calc.walk.Wsum = 0;
     },
     {WHITE, LIGHT_GREEN}},
    {"Wsum 0 with a non-zero sum",
     [] {
         for (int i = 1; i < calc.grid.nG; ++i) calc.walk.Gstart[i] = calc.walk.Gsum[i] = 0.2 * i;
         calc.walk.dGlast[3] = 0.1;
         calc.walk.Wsum = 0;
     },
     {WHITE, LIGHT_GREEN, LIGHT_BLUE, RED}},
    {"a flat G everywhere 0", [] { calc.walk.Wsum = 1; }, {WHITE, LIGHT_GREEN, LIGHT_BLUE}},
    {"a single R point",
     [] {
         calc.grid.nG = 0;
         calc.walk.Wsum = 1;
     },
     {WHITE, LIGHT_GREEN, LIGHT_BLUE, RED, BROWN}},
    {"huge values and coordinates far outside 16 bits",
     [] {
         for (int i = 1; i < calc.grid.nG; ++i) calc.walk.Gsum[i] = calc.walk.Gstart[i] = 0.2 * i;
         calc.walk.Wsum = 1;
         calc.walk.Gstart[4] = 1e300;
         calc.walk.Gstart[5] = -1e300;
         calc.walk.dGlast[2] = 1e-300;
         calc.walk.dGlast[3] = -1e300;
         // A term below the largest one, which is tiny: y = 50 + 5e301.
         calc.walk.noiseTerm[2] = 1e-300;
         calc.walk.noiseTerm[3] = -1;
     },
     {}},
};

TEST_F(DisplayTest, DegenerateStatesDrawWhatTheyCan) {
    for (const DegenerateState& state : DEGENERATE_STATES) {
        SCOPED_TRACE(state.name);
        resetCalculation();
        setUpSmallGrid();
        state.prepare();
        drawGScreen(calc);
        EXPECT_EQ(rowText(30), "Difference");
        for (int colour : state.absentOnG) EXPECT_EQ(pixelsOnScreen(colour), 0) << "colour " << colour;
        showGScreen(calc);
        showFScreen(calc);
        EXPECT_EQ(rowText(18), "Keyboard commands:");
    }
}

}  // namespace

}  // namespace vexo
