/*
 * Checks the sine transforms between the F arrays over Q and the G arrays over R, and the update
 * of Fcalc for a change at one point of G. All of them work on the global calc, which setUpGrids
 * fills anew before each test. The results are held against long double sums within a tolerance,
 * and against double sums written out step by step, where each bit must agree. The tests of the
 * trial update start from a computed Fcalc, apply a change and compare with a copy taken
 * beforehand.
 */
#include "model/transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

// Both numbers are last indices and not counts: the arrays use points 0 to nG and 0 to nQ.
struct Grids {
    int32_t nG;
    int32_t nQ;
};

// Small grids, ends included. Qmax is set slightly off Qmin + nQ*dQ so that a
// transform that forms the last Q itself instead of using Qmax shows up.
void setUpGrids(Grids grids) {
    // calc is shared by all tests, so the reset comes before any field is set.
    resetCalculation();
    calc.grid.nG = grids.nG;
    calc.data.nQ = grids.nQ;
    calc.grid.dR = 0.1;
    calc.data.Qmin = 0.3;
    calc.data.dQ = 0.25;
    calc.data.Qmax = calc.data.Qmin + calc.data.nQ * calc.data.dQ + 0.01;
    for (int32_t j = 0; j <= calc.data.nQ; ++j) {
        calc.data.Fexp[j] = std::cos(0.7 * j) + 0.1 * j;
        calc.walk.Fcalc[j] = 0.5 - std::sin(1.3 * j);
    }
    for (int32_t i = 0; i <= calc.grid.nG; ++i) {
        calc.walk.G[i] = 0.01 * i * (calc.grid.nG - i) - 0.3 * std::sin(i);
        calc.walk.Gavg[i] = calc.walk.G[i];
    }
    // End points that the F direction must leave out.
    calc.walk.G[0] = calc.walk.Gavg[0] = 1e3;
    calc.walk.G[calc.grid.nG] = calc.walk.Gavg[calc.grid.nG] = -1e3;
}

// The same sums with every argument formed afresh and in long double.
long double referenceG(const double X[], int32_t i, long double* scale) {
    const long double R = i * static_cast<long double>(calc.grid.dR);
    // The interior points count in full and the two end points by half, as the trapezoid rule has
    // it. The upper end takes its argument from Qmax, not from the step.
    const long double w = calc.data.dQ / static_cast<long double>(HALF_PI);
    long double T = sinl(calc.data.Qmin * R) * X[0] / 2 + sinl(calc.data.Qmax * R) * X[calc.data.nQ] / 2;
    // The sum of the magnitudes measures how much rounding error the sum can gather. T itself
    // would not do, since its terms may cancel to almost nothing.
    long double size = (fabsl(X[0]) + fabsl(X[calc.data.nQ])) / 2;
    for (int32_t j = 1; j < calc.data.nQ; ++j) {
        T += X[j] * sinl((calc.data.Qmin + j * static_cast<long double>(calc.data.dQ)) * R);
        size += fabsl(X[j]);
    }
    *scale = w * size;
    return w * T;
}

long double referenceF(const double Y[], int32_t i, long double* scale) {
    const long double Q = calc.data.Qmin + i * static_cast<long double>(calc.data.dQ);
    long double S = 0;
    long double size = 0;
    for (int32_t j = 1; j < calc.grid.nG; ++j) {
        S += Y[j] * sinl(Q * (j * static_cast<long double>(calc.grid.dR)));
        size += fabsl(Y[j]);
    }
    *scale = calc.grid.dR * size;
    // With nG = 1 the loop does not run, so both the sum and the scale are 0, and the caller's
    // tolerance then demands exactly 0.
    return calc.grid.dR * S;
}

// The running sums written out once more in double: the arguments and the
// order of every sum are part of the results, so any rewrite of the
// transforms (a table of sines, say) must still match these to the bit.
double runningSumG(const double X[], int32_t i) {
    const double da = calc.grid.dR * calc.data.Qmin;
    const double db = calc.grid.dR * calc.data.Qmax;
    const double df = calc.grid.dR * calc.data.Qmin + calc.grid.dR * calc.data.dQ;
    const double ds = calc.grid.dR * calc.data.dQ;
    // Each argument is reached by repeated addition: for i = 3 the loop runs twice and a is da +
    // da + da, which may differ from 3 * da in the last bits. f starts at the argument of j = 1
    // and s is its step from one j to the next.
    double a = da, b = db, f = df, s = ds;
    for (int32_t n = 1; n < i; ++n) {
        a += da;
        b += db;
        f += df;
        s += ds;
    }
    double T = std::sin(a) * (X[0] / 2) + std::sin(b) * (X[calc.data.nQ] / 2);
    for (int32_t j = 1; j < calc.data.nQ; ++j, f += s) {
        T += X[j] * std::sin(f);
    }
    // The divisor has just these ten digits. A more exact half pi, or multiplying before dividing,
    // would change the last bits.
    return calc.data.dQ / 1.570796327 * T;
}

double runningSumF(const double Y[], int32_t i) {
    // t grows by one Q step for each i, starting from Qmin at i = 0. The sum then adds t to phi
    // once for each j, so phi stands for j * t without being formed by a product.
    double t = calc.data.Qmin * calc.grid.dR;
    for (int32_t n = 0; n < i; ++n) {
        t += calc.data.dQ * calc.grid.dR;
    }
    double S = 0;
    double phi = t;
    for (int32_t j = 1; j < calc.grid.nG; ++j, phi += t) {
        S += Y[j] * std::sin(phi);
    }
    return calc.grid.dR * S;
}

// Relative to the scale of the reference sums, this is about 450 times the double epsilon: room
// for the rounding of the running arguments, but not for a wrong weight or end point.
constexpr double TOLERANCE = 1e-13;

// Comparing bytes tells 0.0 from -0.0, which == treats as equal.
bool sameBits(const double* a, const double* b, int32_t count) {
    return std::memcmp(a, b, sizeof(double) * count) == 0;
}

class TransformsOnGrid : public testing::TestWithParam<Grids> {
protected:
    void SetUp() override { setUpGrids(GetParam()); }
};

TEST_P(TransformsOnGrid, GDirectionMatchesTheTrapezoidSumAndLeavesItsInputAlone) {
    static double before[MAX_POINTS];
    // The whole array is copied, so a write beyond the points in use would show as well.
    std::memcpy(before, calc.data.Fexp, sizeof before);
    transformFexpToGstart(calc);
    EXPECT_TRUE(sameBits(before, calc.data.Fexp, MAX_POINTS));
    EXPECT_EQ(calc.walk.Gstart[0], 0.0);
    EXPECT_EQ(calc.walk.Gstart[calc.grid.nG], 0.0);
    for (int32_t i = 1; i < calc.grid.nG; ++i) {
        long double scale;
        const long double expected = referenceG(calc.data.Fexp, i, &scale);
        EXPECT_NEAR(calc.walk.Gstart[i], static_cast<double>(expected), TOLERANCE * scale) << "i = " << i;
    }
}

TEST_P(TransformsOnGrid, FcalcToGWritesTheSameValuesIntoGAndGstart) {
    static double before[MAX_POINTS];
    std::memcpy(before, calc.walk.Fcalc, sizeof before);
    transformFcalcToG(calc);
    EXPECT_TRUE(sameBits(before, calc.walk.Fcalc, MAX_POINTS));
    EXPECT_TRUE(sameBits(calc.walk.G, calc.walk.Gstart, calc.grid.nG + 1));
    // setUpGrids left 1e3 and -1e3 at the ends of G, so zeros here prove that the transform writes
    // the end points itself.
    EXPECT_EQ(calc.walk.G[0], 0.0);
    EXPECT_EQ(calc.walk.G[calc.grid.nG], 0.0);
    for (int32_t i = 1; i < calc.grid.nG; ++i) {
        long double scale;
        const long double expected = referenceG(calc.walk.Fcalc, i, &scale);
        EXPECT_NEAR(calc.walk.G[i], static_cast<double>(expected), TOLERANCE * scale) << "i = " << i;
    }
}

TEST_P(TransformsOnGrid, FDirectionMatchesTheSumOverInteriorPoints) {
    // A marker just past the last Q point shows whether the loop runs one step too far.
    calc.walk.Fcalc[calc.data.nQ + 1] = 42;
    computeFcalc(calc);
    EXPECT_EQ(calc.walk.Fcalc[calc.data.nQ + 1], 42);
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        long double scale;
        const long double expected = referenceF(calc.walk.G, i, &scale);
        EXPECT_NEAR(calc.walk.Fcalc[i], static_cast<double>(expected), TOLERANCE * scale) << "i = " << i;
        if (calc.grid.nG == 1) {
            // No interior point exists on this grid, so the sum is empty. This check would accept
            // -0 too, hence the sign test after it.
            EXPECT_EQ(calc.walk.Fcalc[i], 0.0);
            EXPECT_FALSE(std::signbit(calc.walk.Fcalc[i]));  // "-0" would show in final.iff
        }
    }
    // Gavg was filled with the same values as G, so its transform must match Fcalc bit for bit.
    const std::vector<double> ofGavg = computeFcalcOfGavg(calc);
    ASSERT_EQ(ofGavg.size(), static_cast<std::size_t>(calc.data.nQ) + 1);
    EXPECT_TRUE(sameBits(ofGavg.data(), calc.walk.Fcalc, calc.data.nQ + 1));
}

TEST_P(TransformsOnGrid, RunningSumsToTheBit) {
    transformFexpToGstart(calc);
    for (int32_t i = 1; i < calc.grid.nG; ++i) {
        EXPECT_EQ(calc.walk.Gstart[i], runningSumG(calc.data.Fexp, i)) << "i = " << i;
    }
    computeFcalc(calc);
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        EXPECT_EQ(calc.walk.Fcalc[i], runningSumF(calc.walk.G, i)) << "i = " << i;
    }
}

// The kept sines give computeFcalc's bits when they are formed, when a
// later G takes them, and after the grid changes, when they are formed anew.
TEST_P(TransformsOnGrid, KeptSinesGiveTheSameBits) {
    const auto matchesPlain = [](TransformSines& kept) {
        std::vector<double> plain(static_cast<std::size_t>(calc.data.nQ) + 1);
        computeFcalc(calc);
        std::copy(calc.walk.Fcalc, calc.walk.Fcalc + calc.data.nQ + 1, plain.begin());
        // Clearing Fcalc keeps the plain result from passing as that of the second call, should
        // the latter write nothing.
        std::fill(calc.walk.Fcalc, calc.walk.Fcalc + calc.data.nQ + 1, 0.0);
        computeFcalc(calc, kept);
        return sameBits(plain.data(), calc.walk.Fcalc, calc.data.nQ + 1);
    };
    TransformSines kept;
    EXPECT_TRUE(matchesPlain(kept));
    // Below nG = 2 there is no interior point and so no sine to keep.
    EXPECT_EQ(kept.values.empty(), calc.grid.nG < 2);
    const double* formed = kept.values.data();
    // A new G on the same grid needs no new sines; the unchanged address checked below shows that
    // the table was not moved.
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.G[i] = 0.7 * calc.walk.G[i] + 0.01 * i;
    EXPECT_TRUE(matchesPlain(kept));
    EXPECT_EQ(kept.values.data(), formed);
    // The change is tiny but larger than the spacing of doubles near 0.1, so a grid check with a
    // tolerance would wrongly keep the old sines.
    calc.grid.dR = 0.1 + 1e-15;
    EXPECT_TRUE(matchesPlain(kept));
    if (calc.grid.nG >= 2) {
        EXPECT_EQ(kept.dR, calc.grid.dR);
    }
}

// The smallest grids have empty sums: nG = 1 leaves no interior R point and nQ = 1 no interior Q
// point.
INSTANTIATE_TEST_SUITE_P(Grids, TransformsOnGrid,
                         testing::Values(Grids{1, 1}, Grids{1, 8}, Grids{2, 1}, Grids{6, 1}, Grids{5, 2}, Grids{9, 17},
                                         Grids{14, 31}),
                         [](const testing::TestParamInfo<Grids>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, for example nG9_nQ17.
                             return "nG" + std::to_string(info.param.nG) + "_nQ" + std::to_string(info.param.nQ);
                         });

class TrialUpdate : public testing::Test {
protected:
    void SetUp() override {
        setUpGrids({12, 20});
        // The setup's Fcalc is only filler, so it is replaced by the transform of G before the
        // copy is taken.
        computeFcalc(calc);
        std::memcpy(before, calc.walk.Fcalc, sizeof before);
    }
    static inline double before[MAX_POINTS];
};

TEST_F(TrialUpdate, RestoreGivesFcalcBackBitForBit) {
    // With nG = 12 these are the first, a middle and the last interior point. Each round relies on
    // the one before having restored Fcalc.
    for (int32_t k : {1, 6, 11}) {
        calc.walk.kTrial = k;
        calc.walk.Gtrial = calc.walk.G[k] + 0.37;
        const double Gk = calc.walk.G[k];
        applyTrialToFcalc(calc);
        EXPECT_FALSE(sameBits(before, calc.walk.Fcalc, calc.data.nQ + 1));
        EXPECT_TRUE(sameBits(before, calc.walk.Fsave, calc.data.nQ + 1));
        // Applying a trial changes Fcalc only; G keeps its old value at k.
        EXPECT_EQ(calc.walk.G[k], Gk);
        restoreFcalc(calc);
        EXPECT_TRUE(sameBits(before, calc.walk.Fcalc, MAX_POINTS)) << "k = " << k;
    }
}

TEST_F(TrialUpdate, OneSinePerQPointOnARunningArgument) {
    const int32_t k = 7;
    calc.walk.kTrial = k;
    calc.walk.Gtrial = calc.walk.G[k] - 0.21;
    // Changing one G value adds a single sine wave to Fcalc, with amplitude dR times the change,
    // here about -0.021. The argument starts near 0.3 * 0.7 = 0.21 and grows by about 0.175 for
    // each Q point. The grouping of the products matters, as the comparison is exact.
    const double A = calc.grid.dR * (calc.walk.Gtrial - calc.walk.G[k]);
    const double sigma = (k * calc.grid.dR) * calc.data.dQ;
    double phi = calc.data.Qmin * (k * calc.grid.dR);
    applyTrialToFcalc(calc);
    for (int32_t i = 0; i <= calc.data.nQ; ++i, phi += sigma) {
        EXPECT_EQ(calc.walk.Fcalc[i], before[i] + A * std::sin(phi)) << "i = " << i;
    }
}

TEST_F(TrialUpdate, UnchangedValueLeavesFcalcAndRefreshesFsave) {
    calc.walk.kTrial = 4;
    calc.walk.Gtrial = calc.walk.G[4];
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        // No computed copy would hold -7 throughout, so a trial without change must still save
        // Fcalc; otherwise a later restore would bring back old values.
        calc.walk.Fsave[i] = -7;
    }
    applyTrialToFcalc(calc);
    EXPECT_TRUE(sameBits(before, calc.walk.Fcalc, MAX_POINTS));
    EXPECT_TRUE(sameBits(before, calc.walk.Fsave, calc.data.nQ + 1));
}

}  // namespace

}  // namespace vexo
