// Where a frame's legend goes for sets of curves: the free corner, a corner that only a steep segment crosses,
// and frames that the curves fill, with and without room below them.
#include "legend_place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A frame of 100 x 60 points showing 0..10 by 0..6, so that one unit is 10 points across and 10 up.
constexpr Box FRAME{0, 0, 100, 60};
constexpr Range X{0, 10}, Y{0, 6};
constexpr LegendSize SIZE{30, 12, 50, 12};

struct Series {
    std::vector<double> x, y;
};

struct Case {
    std::string name;
    std::vector<Series> curves;
    bool roomBelow;
    LegendSpot spot;
};

Series zigzag() {
    Series s;
    for (int i = 0; i <= 40; ++i) {
        s.x.push_back(i * 0.25);
        s.y.push_back(i % 2 ? 6 : 0);
    }
    return s;
}

TEST(LegendPlace, GoesWhereItHidesTheFewestPointsOfTheCurves) {
    const Case cases[] = {
        {"no curve: top right", {}, false, LegendSpot::topRight},
        {"a curve along the top", {{{0, 10}, {5.5, 5.5}}}, false, LegendSpot::bottomRight},
        {"a rising diagonal leaves top left and bottom right", {{{0, 10}, {0, 6}}}, false, LegendSpot::bottomRight},
        {"a curve along the top and one along the bottom right",
         {{{0, 10}, {5.5, 5.5}}, {{5, 10}, {0.5, 0.5}}},
         false,
         LegendSpot::bottomLeft},
        // Neither end of the spike lies in the right-hand corners; its length does.
        {"a steep spike on the right", {{{8, 8.2}, {0, 6}}}, false, LegendSpot::topLeft},
        {"a NaN breaks a curve, no line across the gap",
         {{{0, 5, NAN, 9.8, 10}, {0.5, 0.5, NAN, 0.5, 0.5}}, {{0, 10}, {5.5, 5.5}}},
         false,
         LegendSpot::bottomRight},
        {"curves in every corner, an axis label below", {zigzag()}, true, LegendSpot::belowFrame},
        {"curves in every corner, no room below", {zigzag()}, false, LegendSpot::topRight},
    };
    for (const Case& c : cases) {
        std::vector<Polyline> lines;
        for (const Series& s : c.curves) lines.push_back({s.x, s.y});
        LegendPlace place = placeLegend(FRAME, X, Y, lines, SIZE, c.roomBelow);
        EXPECT_EQ(place.spot, c.spot) << c.name;
        EXPECT_EQ(place.hidden, 0) << c.name;
        // Whatever the spot, nothing is left under the box in the y range the frame is drawn with.
        EXPECT_EQ(pointsInside(FRAME, X, place.y, lines, place.box), 0) << c.name;
        if (c.spot != LegendSpot::belowFrame) {
            EXPECT_GE(place.box.left, FRAME.left) << c.name;
            EXPECT_LE(place.box.left + place.box.width, FRAME.left + FRAME.width) << c.name;
            EXPECT_GE(place.box.top, FRAME.top) << c.name;
            EXPECT_LE(place.box.top + place.box.height, FRAME.top + FRAME.height) << c.name;
        }
    }
}

TEST(LegendPlace, OutsideTheFrameBelowOrInRoomMadeAboveTheCurves) {
    Series noise = zigzag();
    std::vector<Polyline> lines{{noise.x, noise.y}};

    LegendPlace below = placeLegend(FRAME, X, Y, lines, SIZE, true);
    EXPECT_EQ(below.box.left + below.box.width, FRAME.left + FRAME.width);  // right-aligned, clear of the label
    EXPECT_GT(below.box.top, FRAME.top + FRAME.height);
    EXPECT_EQ(below.box.width, SIZE.rowWidth);
    EXPECT_EQ(below.y.high, Y.high);

    LegendPlace above = placeLegend(FRAME, X, Y, lines, SIZE, false);
    EXPECT_EQ(above.y.low, Y.low);
    EXPECT_GT(above.y.high, Y.high);
    EXPECT_LT(above.y.high, 2 * Y.high) << "the curves keep most of the frame";

    // A legend too tall to make room for is left where it hides the fewest points rather than flattening them.
    LegendPlace tall = placeLegend(FRAME, X, Y, lines, {30, 40, 50, 12}, false);
    EXPECT_EQ(tall.y.high, Y.high);
    EXPECT_GT(tall.hidden, 0);
}

}  // namespace
