#include "model/transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/model_state.h"

namespace vexo {

namespace {

struct Grids {
    int32_t nG;
    int32_t nQ;
};

// Small grids, ends included. Qmax is set slightly off Qmin + nQ*dQ so that a
// transform that forms the last Q itself instead of using Qmax shows up.
void setUpGrids(Grids grids) {
    resetModelState();
    model.nG = grids.nG;
    model.nQ = grids.nQ;
    model.dR = 0.1;
    model.Qmin = 0.3;
    model.dQ = 0.25;
    model.Qmax = model.Qmin + model.nQ * model.dQ + 0.01;
    for (int32_t j = 0; j <= model.nQ; ++j) {
        model.Fexp[j] = std::cos(0.7 * j) + 0.1 * j;
        model.Fcalc[j] = 0.5 - std::sin(1.3 * j);
    }
    for (int32_t i = 0; i <= model.nG; ++i) {
        model.G[i] = 0.01 * i * (model.nG - i) - 0.3 * std::sin(i);
        model.Gavg[i] = model.G[i];
    }
    // End points that the F direction must leave out.
    model.G[0] = model.Gavg[0] = 1e3;
    model.G[model.nG] = model.Gavg[model.nG] = -1e3;
}

// The same sums with every argument formed afresh and in long double.
long double referenceG(const double X[], int32_t i, long double* scale) {
    const long double R = i * static_cast<long double>(model.dR);
    const long double w = model.dQ / static_cast<long double>(HALF_PI);
    long double T = sinl(model.Qmin * R) * X[0] / 2 + sinl(model.Qmax * R) * X[model.nQ] / 2;
    long double size = (fabsl(X[0]) + fabsl(X[model.nQ])) / 2;
    for (int32_t j = 1; j < model.nQ; ++j) {
        T += X[j] * sinl((model.Qmin + j * static_cast<long double>(model.dQ)) * R);
        size += fabsl(X[j]);
    }
    *scale = w * size;
    return w * T;
}

long double referenceF(const double Y[], int32_t i, long double* scale) {
    const long double Q = model.Qmin + i * static_cast<long double>(model.dQ);
    long double S = 0;
    long double size = 0;
    for (int32_t j = 1; j < model.nG; ++j) {
        S += Y[j] * sinl(Q * (j * static_cast<long double>(model.dR)));
        size += fabsl(Y[j]);
    }
    *scale = model.dR * size;
    return model.dR * S;
}

// The running sums written out once more in double: the arguments and the
// order of every sum are part of the results, so any rewrite of the
// transforms (a table of sines, say) must still match these to the bit.
double runningSumG(const double X[], int32_t i) {
    const double da = model.dR * model.Qmin;
    const double db = model.dR * model.Qmax;
    const double df = model.dR * model.Qmin + model.dR * model.dQ;
    const double ds = model.dR * model.dQ;
    double a = da, b = db, f = df, s = ds;
    for (int32_t n = 1; n < i; ++n) {
        a += da;
        b += db;
        f += df;
        s += ds;
    }
    double T = std::sin(a) * (X[0] / 2) + std::sin(b) * (X[model.nQ] / 2);
    for (int32_t j = 1; j < model.nQ; ++j, f += s) {
        T += X[j] * std::sin(f);
    }
    return model.dQ / 1.570796327 * T;
}

double runningSumF(const double Y[], int32_t i) {
    double t = model.Qmin * model.dR;
    for (int32_t n = 0; n < i; ++n) {
        t += model.dQ * model.dR;
    }
    double S = 0;
    double phi = t;
    for (int32_t j = 1; j < model.nG; ++j, phi += t) {
        S += Y[j] * std::sin(phi);
    }
    return model.dR * S;
}

constexpr double TOLERANCE = 1e-13;

bool sameBits(const double* a, const double* b, int32_t count) {
    return std::memcmp(a, b, sizeof(double) * count) == 0;
}

class TransformsOnGrid : public testing::TestWithParam<Grids> {
protected:
    void SetUp() override { setUpGrids(GetParam()); }
};

TEST_P(TransformsOnGrid, GDirectionMatchesTheTrapezoidSumAndLeavesItsInputAlone) {
    static double before[MAX_POINTS];
    std::memcpy(before, model.Fexp, sizeof before);
    transformFexpToGstart();
    EXPECT_TRUE(sameBits(before, model.Fexp, MAX_POINTS));
    EXPECT_EQ(model.Gstart[0], 0.0);
    EXPECT_EQ(model.Gstart[model.nG], 0.0);
    for (int32_t i = 1; i < model.nG; ++i) {
        long double scale;
        const long double expected = referenceG(model.Fexp, i, &scale);
        EXPECT_NEAR(model.Gstart[i], static_cast<double>(expected), TOLERANCE * scale) << "i = " << i;
    }
}

TEST_P(TransformsOnGrid, FcalcToGWritesTheSameValuesIntoGAndGstart) {
    static double before[MAX_POINTS];
    std::memcpy(before, model.Fcalc, sizeof before);
    transformFcalcToG();
    EXPECT_TRUE(sameBits(before, model.Fcalc, MAX_POINTS));
    EXPECT_TRUE(sameBits(model.G, model.Gstart, model.nG + 1));
    EXPECT_EQ(model.G[0], 0.0);
    EXPECT_EQ(model.G[model.nG], 0.0);
    for (int32_t i = 1; i < model.nG; ++i) {
        long double scale;
        const long double expected = referenceG(model.Fcalc, i, &scale);
        EXPECT_NEAR(model.G[i], static_cast<double>(expected), TOLERANCE * scale) << "i = " << i;
    }
}

TEST_P(TransformsOnGrid, FDirectionMatchesTheSumOverInteriorPoints) {
    model.Fcalc[model.nQ + 1] = 42;
    computeFcalc();
    EXPECT_EQ(model.Fcalc[model.nQ + 1], 42);
    for (int32_t i = 0; i <= model.nQ; ++i) {
        long double scale;
        const long double expected = referenceF(model.G, i, &scale);
        EXPECT_NEAR(model.Fcalc[i], static_cast<double>(expected), TOLERANCE * scale) << "i = " << i;
        if (model.nG == 1) {
            EXPECT_EQ(model.Fcalc[i], 0.0);
            EXPECT_FALSE(std::signbit(model.Fcalc[i]));  // "-0" would show in final.iff
        }
    }
    const std::vector<double> ofGavg = computeFcalcOfGavg();
    ASSERT_EQ(ofGavg.size(), static_cast<std::size_t>(model.nQ) + 1);
    EXPECT_TRUE(sameBits(ofGavg.data(), model.Fcalc, model.nQ + 1));
}

TEST_P(TransformsOnGrid, RunningSumsToTheBit) {
    transformFexpToGstart();
    for (int32_t i = 1; i < model.nG; ++i) {
        EXPECT_EQ(model.Gstart[i], runningSumG(model.Fexp, i)) << "i = " << i;
    }
    computeFcalc();
    for (int32_t i = 0; i <= model.nQ; ++i) {
        EXPECT_EQ(model.Fcalc[i], runningSumF(model.G, i)) << "i = " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, TransformsOnGrid,
                         testing::Values(Grids{1, 1}, Grids{1, 8}, Grids{2, 1}, Grids{6, 1}, Grids{5, 2}, Grids{9, 17},
                                         Grids{14, 31}),
                         [](const testing::TestParamInfo<Grids>& info) {
                             return "nG" + std::to_string(info.param.nG) + "_nQ" + std::to_string(info.param.nQ);
                         });

class TrialUpdate : public testing::Test {
protected:
    void SetUp() override {
        setUpGrids({12, 20});
        computeFcalc();
        std::memcpy(before, model.Fcalc, sizeof before);
    }
    static inline double before[MAX_POINTS];
};

TEST_F(TrialUpdate, RestoreGivesFcalcBackBitForBit) {
    for (int32_t k : {1, 6, 11}) {
        model.kTrial = k;
        model.Gtrial = model.G[k] + 0.37;
        const double Gk = model.G[k];
        applyTrialToFcalc();
        EXPECT_FALSE(sameBits(before, model.Fcalc, model.nQ + 1));
        EXPECT_TRUE(sameBits(before, model.Fsave, model.nQ + 1));
        EXPECT_EQ(model.G[k], Gk);
        restoreFcalc();
        EXPECT_TRUE(sameBits(before, model.Fcalc, MAX_POINTS)) << "k = " << k;
    }
}

TEST_F(TrialUpdate, OneSinePerQPointOnARunningArgument) {
    const int32_t k = 7;
    model.kTrial = k;
    model.Gtrial = model.G[k] - 0.21;
    const double A = model.dR * (model.Gtrial - model.G[k]);
    const double sigma = (k * model.dR) * model.dQ;
    double phi = model.Qmin * (k * model.dR);
    applyTrialToFcalc();
    for (int32_t i = 0; i <= model.nQ; ++i, phi += sigma) {
        EXPECT_EQ(model.Fcalc[i], before[i] + A * std::sin(phi)) << "i = " << i;
    }
}

TEST_F(TrialUpdate, UnchangedValueLeavesFcalcAndRefreshesFsave) {
    model.kTrial = 4;
    model.Gtrial = model.G[4];
    for (int32_t i = 0; i <= model.nQ; ++i) {
        model.Fsave[i] = -7;
    }
    applyTrialToFcalc();
    EXPECT_TRUE(sameBits(before, model.Fcalc, MAX_POINTS));
    EXPECT_TRUE(sameBits(before, model.Fsave, model.nQ + 1));
}

}  // namespace

}  // namespace vexo
