// Each lane of a sweep has the chi2(Q) and the Q sum rule that chi2Q and
// sumRuleQ give for its own trial F(Q), to the bit, with either instruction
// set and in a sweep of one lane (which may also install its trial), on grids whose interiors end on every
// remainder of a block of lanes, with a Q = 0 inside, and with amplitudes
// that are not finite; and several owed moves swept together.

#include "walk/lane_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/trial_tables.h"
#include "prob/moves.h"
#include "prob/probability.h"
#include "test_calculation.h"
#include "walk/sample_walk.h"

namespace vexo {

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<LaneInstructions> instructionSets() {
    std::vector<LaneInstructions> sets = {LaneInstructions::portable};
    if (avx2Available()) sets.push_back(LaneInstructions::avx2);
    if (avx512Available()) sets.push_back(LaneInstructions::avx512);
    return sets;
}

// chi2Q and sumRuleQ of Fcalc + A*sines, with Fcalc put back.
void literalSums(const double sines[], double A, double& chi2, double& sumQF) {
    std::vector<double> current(calc.walk.Fcalc, calc.walk.Fcalc + calc.data.nQ + 1);
    for (int32_t i = 0; i <= calc.data.nQ; ++i) calc.walk.Fcalc[i] = current[i] + A * sines[i];
    chi2 = chi2Q(calc);
    sumQF = sumRuleQ(calc);
    for (int32_t i = 0; i <= calc.data.nQ; ++i) calc.walk.Fcalc[i] = current[i];
}

struct Grid {
    int32_t nQ;
    double Qmin;
};

// Interiors that end on every remainder of a block of lanes, a long one, and
// a Q = 0 inside and first.
std::vector<Grid> sweptGrids() {
    std::vector<Grid> grids;
    for (int32_t nQ = 1; nQ <= 10; ++nQ) grids.push_back({nQ, 0.4});
    grids.push_back({290, 0.4});
    grids.push_back({25, -0.5});  // Q = 0 at point 1 of the running sum
    grids.push_back({29, 0.0});   // Q = 0 at the first point
    return grids;
}

TEST(LaneSweep, EveryLaneHasTheSumsOfItsOwnTrial) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Grid> grids = sweptGrids();
    auto tables = std::make_unique<TrialTables>();
    auto staged = std::make_unique<StagedFcalc>();
    for (const Grid& grid : grids) {
        setUpWalk({grid.nQ, 40, false, 0, grid.Qmin});
        tabulateTrialTables(calc, *tables, 1, calc.grid.nG - 1);
        const int32_t points[] = {1, 17, 39, 17, 5, 23, 8, 30};
        const double amplitudes[] = {0.0013, -0.02, 0, 7.5e-4, inf, -inf, 1e-300, -3.25};
        for (const int count : {TRIAL_LANES, 1})
            for (int first = 0; first + count <= 8; first += count) {
                LaneSweep lanes{};
                lanes.count = count;
                for (int l = 0; l < count; ++l) {
                    lanes.sines[l] = trialSines(calc, *tables, points[first + l]);
                    lanes.A[l] = amplitudes[first + l];
                }
                for (LaneInstructions instructions : instructionSets()) {
                    LaneSweep swept = lanes;
                    sweepLanes(calc, swept, *tables, instructions);
                    if (count == 1) {
                        // The sweep that installs its trial has the same sums.
                        LaneSweep installing = lanes;
                        sweepAndInstallOneProposal(calc, installing, *tables, instructions, *staged);
                        restoreStagedFcalc(calc, *staged);
                        EXPECT_TRUE(sameBits(installing.chi2[0], swept.chi2[0])) << "nQ " << grid.nQ;
                        EXPECT_TRUE(sameBits(installing.sumQF[0], swept.sumQF[0])) << "nQ " << grid.nQ;
                    }
                    for (int l = 0; l < count; ++l) {
                        double chi2 = 0;
                        double sumQF = 0;
                        literalSums(lanes.sines[l], lanes.A[l], chi2, sumQF);
                        EXPECT_TRUE(sameBits(swept.chi2[l], chi2))
                            << "nQ " << grid.nQ << ", Qmin " << grid.Qmin << ", lane " << first + l << ": "
                            << swept.chi2[l] << " vs " << chi2;
                        EXPECT_TRUE(sameBits(swept.sumQF[l], sumQF))
                            << "nQ " << grid.nQ << ", Qmin " << grid.Qmin << ", lane " << first + l << ": "
                            << swept.sumQF[l] << " vs " << sumQF;
                    }
                }
            }
    }
}

// The installed lane's F(Q) is the one its sweep formed, and dFacc gains the
// change as the literal trial forms it.
TEST(LaneSweep, AnAcceptedLaneIsInstalledAsTheLiteralTrialInstallsIt) {
    auto cache = passCacheFor(TrialMethod::lanes);
    for (const int32_t nQ : {1, 2, 5, 290}) {
        setUpWalk({nQ, 40, false, 0});
        tabulateTrialTables(calc, cache->tables, 1, calc.grid.nG - 1);
        for (int32_t i = 0; i <= calc.data.nQ; ++i) calc.walk.dFacc[i] = 1e-3 * std::sin(1.7 * i);
        const auto start = saveWalk(*cache);
        calc.walk.kTrial = 23;
        calc.walk.Gtrial = calc.walk.G[23] + 0.0173;
        applyTrialToFcalc(calc);
        for (int32_t i = 0; i <= calc.data.nQ; ++i)
            calc.walk.dFacc[i] = (calc.walk.Fcalc[i] - calc.walk.Fsave[i]) + calc.walk.dFacc[i];
        const auto literal = saveWalk(*cache);
        for (LaneInstructions instructions : instructionSets()) {
            restoreWalk(*start, *cache);
            const double A = calc.grid.dR * (literal->calc.walk.Gtrial - calc.walk.G[23]);
            installSweptFcalc(calc, trialSines(calc, cache->tables, 23), A, instructions);
            EXPECT_EQ(std::memcmp(calc.walk.Fcalc, literal->calc.walk.Fcalc, sizeof calc.walk.Fcalc), 0) << "nQ " << nQ;
            EXPECT_EQ(std::memcmp(calc.walk.dFacc, literal->calc.walk.dFacc, sizeof calc.walk.dFacc), 0) << "nQ " << nQ;
            // The sweep that installs its trial, and the undoing of it.
            restoreWalk(*start, *cache);
            LaneSweep sweep;
            sweep.count = 1;
            sweep.sines[0] = trialSines(calc, cache->tables, 23);
            sweep.A[0] = A;
            sweepAndInstallOneProposal(calc, sweep, cache->tables, instructions, cache->staged);
            EXPECT_EQ(std::memcmp(calc.walk.Fcalc, literal->calc.walk.Fcalc, sizeof calc.walk.Fcalc), 0) << "nQ " << nQ;
            EXPECT_EQ(std::memcmp(calc.walk.dFacc, literal->calc.walk.dFacc, sizeof calc.walk.dFacc), 0) << "nQ " << nQ;
            restoreStagedFcalc(calc, cache->staged);
            EXPECT_EQ(std::memcmp(calc.walk.Fcalc, start->calc.walk.Fcalc, sizeof calc.walk.Fcalc), 0) << "nQ " << nQ;
            EXPECT_EQ(std::memcmp(calc.walk.dFacc, start->calc.walk.dFacc, sizeof calc.walk.dFacc), 0) << "nQ " << nQ;
        }
    }
}

// Accepted moves whose sums were owed, swept together: each has the sums of
// its own sweep after the installs of the ones before it, and Fcalc and dFacc
// end as those installs one by one leave them, to the bit.
TEST(LaneSweep, OwedMovesSweptTogetherAreTheirOwnSweepsInTurn) {
    const std::vector<Grid> grids = sweptGrids();
    auto cache = passCacheFor(TrialMethod::bounded);
    // A point twice and three times: a later move starts from the earlier
    // ones' F(Q).
    const int32_t points[MAX_OWED_MOVES] = {17, 5, 17, 30, 3, 39, 5, 17};
    const double amplitudes[MAX_OWED_MOVES] = {0.0013, -0.02, 7.5e-4, -3.25, 1e-9, 0.4, -7e-3, 2.5e-5};
    for (const Grid& grid : grids) {
        setUpWalk({grid.nQ, 40, false, 0, grid.Qmin});
        tabulateTrialTables(calc, cache->tables, 1, calc.grid.nG - 1);
        for (int32_t i = 0; i <= calc.data.nQ; ++i) calc.walk.dFacc[i] = 1e-3 * std::sin(1.7 * i);
        const auto start = saveWalk(*cache);
        for (LaneInstructions instructions : instructionSets())
            for (int count = 1; count <= owedMovesSweptTogether(instructions); ++count) {
                restoreWalk(*start, *cache);
                LaneSweep inTurn[MAX_OWED_MOVES];
                for (int l = 0; l < count; ++l) {
                    inTurn[l].count = 1;
                    inTurn[l].sines[0] = trialSines(calc, cache->tables, points[l]);
                    inTurn[l].A[0] = amplitudes[l];
                    sweepAndInstallOneProposal(calc, inTurn[l], cache->tables, instructions, cache->staged);
                }
                const auto installed = saveWalk(*cache);
                restoreWalk(*start, *cache);
                LaneSweep chain;
                chain.count = count;
                for (int l = 0; l < count; ++l) {
                    chain.sines[l] = inTurn[l].sines[0];
                    chain.A[l] = amplitudes[l];
                }
                sweepAndInstallChain(calc, chain, cache->tables, instructions);
                const std::string where = "nQ " + std::to_string(grid.nQ) + ", Qmin " + std::to_string(grid.Qmin) +
                                          ", " + std::to_string(count) + " moves";
                for (int l = 0; l < count; ++l) {
                    EXPECT_TRUE(sameBits(chain.chi2[l], inTurn[l].chi2[0])) << where << ", move " << l;
                    EXPECT_TRUE(sameBits(chain.sumQF[l], inTurn[l].sumQF[0])) << where << ", move " << l;
                }
                EXPECT_EQ(std::memcmp(calc.walk.Fcalc, installed->calc.walk.Fcalc, sizeof calc.walk.Fcalc), 0) << where;
                EXPECT_EQ(std::memcmp(calc.walk.dFacc, installed->calc.walk.dFacc, sizeof calc.walk.dFacc), 0) << where;
            }
    }
}

// The averages of several moves in one pass are those of accumulateAverage
// after each move in turn, a point moved twice among them.
TEST(LaneSweep, AveragesOfSeveralMovesAreTheirAveragesInTurn) {
    setUpWalk({29, 41, false, 0});
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.Gsum[i] = 0.25 * std::cos(0.3 * i);
    calc.walk.Wsum = 1.5;
    MovesAveraged moves;
    const int32_t points[MAX_OWED_MOVES] = {7, 40, 7, 0, 13, 40, 2, 7};
    for (int l = 0; l < MAX_OWED_MOVES; ++l) {
        moves.k[l] = points[l];
        moves.P[l] = 0.3 + 0.1 * l;
        moves.after[l] = 0.01 * (l + 1) - 0.7;
    }
    const auto start = std::make_unique<Calculation>(calc);
    for (int count = 1; count <= MAX_OWED_MOVES; ++count) {
        moves.count = count;
        // In turn, from the G before the moves.
        calc = *start;
        for (int l = 0; l < count; ++l) {
            moves.before[l] = calc.walk.G[moves.k[l]];
            calc.walk.G[moves.k[l]] = moves.after[l];
            calc.walk.Pcur = moves.P[l];
            accumulateAverage(calc);
        }
        const auto inTurn = std::make_unique<Calculation>(calc);
        for (LaneInstructions instructions : instructionSets()) {
            calc = *start;
            for (int l = 0; l < count; ++l) calc.walk.G[moves.k[l]] = moves.after[l];
            accumulateSweptAverages(calc, moves, instructions);
            EXPECT_EQ(std::memcmp(calc.walk.Gsum, inTurn->walk.Gsum, sizeof calc.walk.Gsum), 0) << count << " moves";
            EXPECT_TRUE(sameBits(calc.walk.Wsum, inTurn->walk.Wsum)) << count << " moves";
        }
    }
}

}  // namespace

}  // namespace vexo
