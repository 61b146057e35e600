#pragma once
// The part of F(Q) below the first measured point, which vexo otherwise treats as missing: on the same grid
// down to its first point above Q = 0, with S(Q) held at the level of the first measured points.
#include <string>
#include <vector>

#include "fq_points.h"

// The mean S(Q) of this many points (or of all, when there are fewer) sets the level.
constexpr int LOW_Q_LEVEL_POINTS = 5;

struct LowQExtension {
    std::vector<FQPoint> points;  // the added points, then the given ones
    int added;
    double level;  // S(Q) of the added points
    int levelPoints;
};

// points stand on equal steps. Throws ImportFailure naming fileName when vexo could not take the points
// with the added ones.
LowQExtension extendToLowQ(const std::vector<FQPoint>& points, const std::string& fileName);

// What was added, and at which level, for the user.
std::string extensionNote(const LowQExtension& extension);
