/*
 * Checks the console's line drawing pixel by pixel. A test draws through movePen and drawLineTo,
 * drawnPixels collects each pixel that is not colour 0, and the set is compared with pixels
 * written out by hand or with referenceLine. The reference walks the whole line and drops
 * off-screen pixels one at a time, so clipping cannot shift its path. Each draw sets the graphics
 * mode again first, which clears the line before it.
 */
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "console/frame_buffer.h"
#include "console/screen_contents.h"
#include "console_fixture.h"

namespace vexo {

namespace {

using Pixel = std::pair<int, int>;

// Bresenham's incremental form, every step walked: the pixels a line must
// have, before clipping.
std::set<Pixel> referenceLine(int x0, int y0, int x1, int y1) {
    std::set<Pixel> pixels;
    // Steps along the longer axis, called a, and lets b follow, so there is one pixel for each
    // step of a. A tie goes to x.
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const int b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    const int64_t da = std::abs(a1 - a0), db = std::abs(b1 - b0);
    const int sa = a1 >= a0 ? 1 : -1, sb = b1 >= b0 ? 1 : -1;
    // For (0,0) to (2,1), da = 2 and db = 1, so decision starts at 0. That is not above 0, so b
    // stays and (1,0) follows; decision is then 2, b moves on, and the last pixel is (2,1). The
    // strict comparison is what rounds half way towards the start.
    int64_t decision = 2 * db - da;
    int b = b0;
    for (int64_t k = 0; k <= da; ++k) {
        const int a = a0 + sa * int(k);
        const int x = xMajor ? a : b, y = xMajor ? b : a;
        if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) pixels.insert({x, y});
        if (decision > 0) {
            b += sb;
            decision -= 2 * da;
        }
        decision += 2 * db;
    }
    return pixels;
}

// Background and off-screen pixels both read as 0, so lines have to be drawn in another colour to
// be seen here; the fixture uses 15.
std::set<Pixel> drawnPixels() {
    std::set<Pixel> pixels;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (pixelColour(x, y) != 0) pixels.insert({x, y});
    return pixels;
}

class LineDrawing : public ConsoleOnPipes {
protected:
    void SetUp() override {
        open(false);
        setScreenMode(GRAPHICS_MODE);
        setDrawColour(15);
    }
    std::set<Pixel> draw(int x0, int y0, int x1, int y1) {
        setScreenMode(GRAPHICS_MODE);
        setDrawColour(15);
        // Coordinates are cut to 16 bits, so the end points in the tables must stay within -32768
        // to 32767.
        movePen(int16_t(x0), int16_t(y0));
        drawLineTo(int16_t(x1), int16_t(y1));
        return drawnPixels();
    }
};

struct Line {
    int x0, y0, x1, y1;
};

TEST_F(LineDrawing, SmallLinesHaveTheirExactPixels) {
    struct Case {
        Line line;
        std::set<Pixel> pixels;
    };
    const std::vector<Case> cases = {
        {{3, 7, 3, 7}, {{3, 7}}},
        {{10, 5, 14, 5}, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {{14, 5, 10, 5}, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {{2, 9, 2, 6}, {{2, 6}, {2, 7}, {2, 8}, {2, 9}}},
        {{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{5, 0, 2, 3}, {{5, 0}, {4, 1}, {3, 2}, {2, 3}}},
        // Steep: x advances at the rounded thirds of the way.
        {{0, 0, 2, 6}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
        // Half way rounds towards the start.
        {{0, 0, 2, 1}, {{0, 0}, {1, 0}, {2, 1}}},
        {{2, 1, 0, 0}, {{2, 1}, {1, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(draw(c.line.x0, c.line.y0, c.line.x1, c.line.y1), c.pixels)
            << c.line.x0 << "," << c.line.y0 << " to " << c.line.x1 << "," << c.line.y1;
    }
}

TEST_F(LineDrawing, ClippingKeepsExactlyTheOnScreenPixelsOfTheWholeLine) {
    const std::vector<Line> lines = {
        {-5, 10, 20, 17},
        {25, 3, -40, 100},  // left edge
        {630, 100, 660, 90},
        {600, 479, 700, 300},  // right edge
        {100, -3, 110, 40},
        {300, 20, 250, -200},  // top edge
        {0, 470, 30, 495},
        {639, 480, 0, 480},              // bottom edge; y = 480 lies below the screen
        {-32768, -32768, 32767, 32767},  // both ends far away, through the screen
        {-30000, 240, 30000, 250},
        {320, -32768, 321, 32767},
        {32767, -32768, -32768, 32767},
        {-32768, 300, 32767, -1000},
        {-100, -100, -10, -50},
        {700, 0, 800, 479},  // entirely outside
        {-20000, -100, 20000, -1},
        {660, -20, -20, -1},  // passing just above the screen
        {0, 0, 639, 479},
        {639, 0, 0, 479},  // corner to corner
    };
    for (const Line& l : lines) {
        EXPECT_EQ(draw(l.x0, l.y0, l.x1, l.y1), referenceLine(l.x0, l.y0, l.x1, l.y1))
            << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
    }
    // This line is the diagonal x = y, which crosses the screen from (0,0) to (479,479): 480
    // pixels, one for each row. The fixed sizes here do not depend on referenceLine.
    EXPECT_EQ(draw(-32768, -32768, 32767, 32767).size(), 480u);
    EXPECT_TRUE(draw(639, 480, 0, 480).empty());
}

TEST_F(LineDrawing, PenFollowsTheLinesAndColoursWrapAtSixteen) {
    // Only the remainder modulo 16 counts: 20 becomes 20 - 16 = 4, and -6 becomes -6 + 16 = 10.
    setDrawColour(20);
    movePen(0, 0);
    drawLineTo(4, 0);
    setDrawColour(-6);
    // No movePen in between: the line must start at (4,0), where the last one ended.
    drawLineTo(4, 4);
    EXPECT_EQ(pixelColour(0, 0), 4);
    EXPECT_EQ(pixelColour(3, 0), 4);
    EXPECT_EQ(pixelColour(4, 0), 10);  // the second line drew over the shared end
    EXPECT_EQ(pixelColour(4, 4), 10);
    EXPECT_EQ(pixelColour(-1, 0), 0);
    EXPECT_EQ(pixelColour(0, SCREEN_HEIGHT), 0);
    setScreenMode(GRAPHICS_MODE);
    EXPECT_EQ(pixelColour(4, 4), 0);
}

}  // namespace

}  // namespace vexo
