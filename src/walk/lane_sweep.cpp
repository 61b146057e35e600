#include "walk/lane_sweep.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/model_state.h"
#include "walk/double_vectors.h"
#include "walk/lane_transpose.h"

namespace vexo {

namespace {

// The arithmetic below is written once for every width (the sums of a
// point also for a plain double, in the sweep of one proposal). Vectors go
// by reference only, so that no call depends on the register width.

struct PointArrays {
    const double* Fcalc;
    const double* Fexp;
    const double* Q;
};

// chi2 + d*d with d = (Fexp - F)/Q at point i, or chi2 where Q = 0: the
// point carries no information. CHECK_ZERO_Q = false when Q cannot be 0.
template <class Vec, bool CHECK_ZERO_Q>
[[gnu::always_inline]] inline void addMisfit(const PointArrays& arrays, int32_t i, const Vec& F, Vec& chi2) {
    const double Q = arrays.Q[i];
    if (!CHECK_ZERO_Q || Q != 0) {
        const Vec d = (arrays.Fexp[i] - F) / Q;
        chi2 = chi2 + d * d;
    }
}

// Interior point i of some lanes: each sum one step further in its order.
template <class Vec, bool CHECK_ZERO_Q>
[[gnu::always_inline]] inline void addPoint(const PointArrays& arrays, int32_t i, const Vec& sines, const Vec& A,
                                            Vec& chi2, Vec& s) {
    const Vec F = arrays.Fcalc[i] + A * sines;
    s = s + arrays.Q[i] * F;
    addMisfit<Vec, CHECK_ZERO_Q>(arrays, i, F, chi2);
}

// The sweep of GROUPS x WIDTH lanes side by side: the misfit from point 0
// and the sum rule from its two end terms first, then the interior points
// 1..nQ-1 in increasing i (blocks of WIDTH points, then the rest point by
// point), then the misfit of point nQ. Every operation is the scalar one on
// each element, scalar operands broadcast.
template <class Vec, int GROUPS, bool CHECK_ZERO_Q>
[[gnu::always_inline]] inline void sweepLanesWith(Calculation& calc, LaneSweep& lanes, const double* Q) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    const PointArrays arrays = {calc.walk.Fcalc, calc.data.Fexp, Q};
    const int32_t nQ = calc.data.nQ;
    Vec A[GROUPS];
    Vec chi2[GROUPS];
    Vec s[GROUPS];
    Vec Flast[GROUPS];
    for (int g = 0; g < GROUPS; ++g) {
        std::memcpy(&A[g], &lanes.A[g * WIDTH], sizeof(Vec));
        Vec sines;
        gatherRows(&lanes.sines[g * WIDTH], 0, sines);
        const Vec F0 = arrays.Fcalc[0] + A[g] * sines;
        gatherRows(&lanes.sines[g * WIDTH], nQ, sines);
        Flast[g] = arrays.Fcalc[nQ] + A[g] * sines;
        chi2[g] = Vec{};
        addMisfit<Vec, true>(arrays, 0, F0, chi2[g]);
        s[g] = 0.5 * (calc.data.Qmax * Flast[g] + calc.data.Qmin * F0);
    }
    int32_t i = 1;
    for (; i + WIDTH <= nQ; i += WIDTH) {
        Vec sines[GROUPS][WIDTH];
#pragma GCC unroll 4
        for (int g = 0; g < GROUPS; ++g) transposeRows(&lanes.sines[g * WIDTH], i, sines[g]);
#pragma GCC unroll 4
        for (int j = 0; j < WIDTH; ++j)
#pragma GCC unroll 4
            for (int g = 0; g < GROUPS; ++g)
                addPoint<Vec, CHECK_ZERO_Q>(arrays, i + j, sines[g][j], A[g], chi2[g], s[g]);
    }
    for (; i < nQ; ++i) {
        for (int g = 0; g < GROUPS; ++g) {
            Vec sines;
            gatherRows(&lanes.sines[g * WIDTH], i, sines);
            addPoint<Vec, CHECK_ZERO_Q>(arrays, i, sines, A[g], chi2[g], s[g]);
        }
    }
    for (int g = 0; g < GROUPS; ++g) {
        if (nQ > 0) addMisfit<Vec, true>(arrays, nQ, Flast[g], chi2[g]);
        s[g] = s[g] * calc.data.dQ;
        std::memcpy(&lanes.chi2[g * WIDTH], &chi2[g], sizeof(Vec));
        std::memcpy(&lanes.sumQF[g * WIDTH], &s[g], sizeof(Vec));
    }
}

// The sweep of one proposal, the same sums in the same order as one lane:
// its terms of WIDTH points at a time are formed element by element in a
// register, and only the two running sums go point by point. They bound the
// sweep by the latency of an addition rather than by the divisions. With
// INSTALL, the trial F(Q) and the change of dFacc go into Fcalc and dFacc as
// installFcalc forms them, the old values into `staged`: in the shadow of
// those additions the install costs next to nothing.
// How far ahead of the sweep its row of sines is fetched (doubles).
constexpr int32_t SINES_AHEAD = 128;

template <class Vec, bool CHECK_ZERO_Q, bool INSTALL>
[[gnu::always_inline]] inline void sweepOneProposalWith(Calculation& calc, LaneSweep& lane, const double* Q,
                                                        StagedFcalc* staged) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    double* Fcalc = calc.walk.Fcalc;
    double* dFacc = calc.walk.dFacc;
    const double* Fexp = calc.data.Fexp;
    const double* sines = lane.sines[0];
    const double A = lane.A[0];
    const int32_t nQ = calc.data.nQ;
    const PointArrays arrays = {Fcalc, Fexp, Q};
    // One point of the install, where it is not done WIDTH points at a time.
    const auto installPoint = [&](int32_t i, double F) {
        if constexpr (INSTALL) {
            staged->Fcalc[i] = Fcalc[i];
            staged->dFacc[i] = dFacc[i];
            dFacc[i] = (F - Fcalc[i]) + dFacc[i];
            Fcalc[i] = F;
        }
    };
    const double F0 = Fcalc[0] + A * sines[0];
    const double Flast = Fcalc[nQ] + A * sines[nQ];
    double chi2 = 0;
    addMisfit<double, true>(arrays, 0, F0, chi2);
    double s = 0.5 * (calc.data.Qmax * Flast + calc.data.Qmin * F0);
    int32_t i = 1;
    for (; i + WIDTH <= nQ; i += WIDTH) {
        Vec Fc;
        Vec S;
        Vec E;
        Vec q;
        std::memcpy(&Fc, &Fcalc[i], sizeof(Vec));
        std::memcpy(&S, &sines[i], sizeof(Vec));
        std::memcpy(&E, &Fexp[i], sizeof(Vec));
        std::memcpy(&q, &Q[i], sizeof(Vec));
        const Vec F = Fc + A * S;
        const Vec QF = q * F;
        const Vec d = (E - F) / q;
        const Vec squares = d * d;
        if constexpr (INSTALL) {
            // The row is one of hundreds and mostly beyond the nearer caches:
            // asked for well ahead of the reads, in the additions' shadow.
            __builtin_prefetch(sines + i + SINES_AHEAD);
            Vec D;
            std::memcpy(&D, &dFacc[i], sizeof(Vec));
            std::memcpy(&staged->Fcalc[i], &Fc, sizeof(Vec));
            std::memcpy(&staged->dFacc[i], &D, sizeof(Vec));
            D = (F - Fc) + D;
            std::memcpy(&dFacc[i], &D, sizeof(Vec));
            std::memcpy(&Fcalc[i], &F, sizeof(Vec));
        }
#pragma GCC unroll 4
        for (int j = 0; j < WIDTH; ++j) {
            s = s + QF[j];
            if (!CHECK_ZERO_Q || q[j] != 0) chi2 = chi2 + squares[j];
        }
    }
    for (; i < nQ; ++i) {
        const double F = Fcalc[i] + A * sines[i];
        s = s + Q[i] * F;
        addMisfit<double, CHECK_ZERO_Q>(arrays, i, F, chi2);
        installPoint(i, F);
    }
    if (nQ > 0) addMisfit<double, true>(arrays, nQ, Flast, chi2);
    installPoint(0, F0);
    if (nQ > 0) installPoint(nQ, Flast);
    lane.chi2[0] = chi2;
    lane.sumQF[0] = s * calc.data.dQ;
}

// The owed moves swept together in registers of Vec: four, or eight in an
// AVX-512 register.
template <class Vec>
constexpr int CHAIN_LANES = sizeof(Vec) / sizeof(double) > 4 ? 8 : 4;

// The sweep of COUNT accepted moves whose sums are owed, each trial F(Q)
// the one before it plus its own A*sines. Move l's terms are those of its
// own sweepOneProposalWith after the installs of the ones before, formed
// WIDTH points at a time; transposed, they go into lane l of the running
// sums, which advance point by point for all the moves at once. So COUNT
// sweeps take little longer than one: the divisions bind them, and a
// register divides its WIDTH points in about the time of one. Fcalc and
// dFacc end as COUNT installs leave them. Lanes past COUNT sum zeros, and
// nothing reads them. The sweep of one proposal above keeps its own code:
// its sums in scalar registers, without the transpositions, take an eighth
// less time than one lane of these.
template <class Vec, bool CHECK_ZERO_Q, int COUNT>
[[gnu::always_inline]] inline void sweepChainWith(Calculation& calc, LaneSweep& chain, const double* Q) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    constexpr int LANES = CHAIN_LANES<Vec>;
    constexpr int GROUPS = LANES / WIDTH;
    static_assert(COUNT <= LANES && LANES <= MAX_OWED_MOVES);
    double* Fcalc = calc.walk.Fcalc;
    double* dFacc = calc.walk.dFacc;
    const double* Fexp = calc.data.Fexp;
    const int32_t nQ = calc.data.nQ;
    const PointArrays arrays = {Fcalc, Fexp, Q};
    // Held here: the compiler cannot tell that the stores to Fcalc and dFacc
    // leave them alone.
    const double* rows[COUNT];
    double A[COUNT];
    for (int l = 0; l < COUNT; ++l) {
        rows[l] = chain.sines[l];
        A[l] = chain.A[l];
    }
    double chi2[LANES] = {};
    double s[LANES] = {};
    double F0[COUNT];
    double Flast[COUNT];
    // One point of the installs, where they are not done WIDTH points at a time.
    const auto installPoint = [&](int32_t i, const double F[]) {
        double before = Fcalc[i];
        double D = dFacc[i];
        for (int l = 0; l < COUNT; ++l) {
            D = (F[l] - before) + D;
            before = F[l];
        }
        dFacc[i] = D;
        Fcalc[i] = F[COUNT - 1];
    };
    double first = Fcalc[0];
    double last = Fcalc[nQ];
    for (int l = 0; l < COUNT; ++l) {
        first = first + A[l] * rows[l][0];
        last = last + A[l] * rows[l][nQ];
        F0[l] = first;
        Flast[l] = last;
        addMisfit<double, true>(arrays, 0, F0[l], chi2[l]);
        s[l] = 0.5 * (calc.data.Qmax * Flast[l] + calc.data.Qmin * F0[l]);
    }
    Vec chi2Lanes[GROUPS];
    Vec sLanes[GROUPS];
    std::memcpy(chi2Lanes, chi2, sizeof chi2);
    std::memcpy(sLanes, s, sizeof s);
    int32_t i = 1;
    for (; i + WIDTH <= nQ; i += WIDTH) {
        Vec F;
        Vec D;
        std::memcpy(&F, &Fcalc[i], sizeof(Vec));
        std::memcpy(&D, &dFacc[i], sizeof(Vec));
        // Per move, over the block's points: the trial F(Q), each on the
        // one before it. Lanes past COUNT repeat the last, and are not read.
        Vec trials[LANES];
#pragma GCC unroll 8
        for (int l = 0; l < COUNT; ++l) {
            // The rows are mostly beyond the nearer caches: asked for well
            // ahead of the reads.
            __builtin_prefetch(rows[l] + i + SINES_AHEAD);
            Vec S;
            std::memcpy(&S, &rows[l][i], sizeof(Vec));
            const Vec trial = F + A[l] * S;
            trials[l] = trial;
            D = (trial - F) + D;
            F = trial;
        }
        for (int l = COUNT; l < LANES; ++l) trials[l] = F;
        std::memcpy(&dFacc[i], &D, sizeof(Vec));
        std::memcpy(&Fcalc[i], &F, sizeof(Vec));
#pragma GCC unroll 4
        for (int g = 0; g < GROUPS; ++g) {
            // Per point, over the moves: one transposition serves both
            // terms, each formed as the sweep of one move forms it.
            Vec pointTrials[WIDTH];
            transposeSquare(&trials[g * WIDTH], pointTrials);
#pragma GCC unroll 8
            for (int j = 0; j < WIDTH; ++j) {
                const double Qj = Q[i + j];
                sLanes[g] = sLanes[g] + Qj * pointTrials[j];
                if (!CHECK_ZERO_Q || Qj != 0) {
                    const Vec d = (Fexp[i + j] - pointTrials[j]) / Qj;
                    chi2Lanes[g] = chi2Lanes[g] + d * d;
                }
            }
        }
    }
    std::memcpy(chi2, chi2Lanes, sizeof chi2);
    std::memcpy(s, sLanes, sizeof s);
    for (; i < nQ; ++i) {
        double F[COUNT];
        double trial = Fcalc[i];
        for (int l = 0; l < COUNT; ++l) {
            trial = trial + A[l] * rows[l][i];
            F[l] = trial;
            s[l] = s[l] + Q[i] * F[l];
            addMisfit<double, CHECK_ZERO_Q>(arrays, i, F[l], chi2[l]);
        }
        installPoint(i, F);
    }
    for (int l = 0; l < COUNT; ++l) {
        if (nQ > 0) addMisfit<double, true>(arrays, nQ, Flast[l], chi2[l]);
        chain.chi2[l] = chi2[l];
        chain.sumQF[l] = s[l] * calc.data.dQ;
    }
    installPoint(0, F0);
    if (nQ > 0) installPoint(nQ, Flast);
}

template <class Vec, int COUNT>
[[gnu::always_inline]] inline void sweepChainChecking(Calculation& calc, LaneSweep& chain, const TrialTables& tables) {
    if (tables.zeroQInside)
        sweepChainWith<Vec, true, COUNT>(calc, chain, tables.Q);
    else
        sweepChainWith<Vec, false, COUNT>(calc, chain, tables.Q);
}

template <class Vec>
[[gnu::always_inline]] inline void sweepChainOf(Calculation& calc, LaneSweep& chain, const TrialTables& tables) {
    switch (chain.count) {
        case 1: sweepChainChecking<Vec, 1>(calc, chain, tables); break;
        case 2: sweepChainChecking<Vec, 2>(calc, chain, tables); break;
        case 3: sweepChainChecking<Vec, 3>(calc, chain, tables); break;
        case 4: sweepChainChecking<Vec, 4>(calc, chain, tables); break;
        default:
            if constexpr (CHAIN_LANES<Vec> == 8) {
                switch (chain.count) {
                    case 5: sweepChainChecking<Vec, 5>(calc, chain, tables); break;
                    case 6: sweepChainChecking<Vec, 6>(calc, chain, tables); break;
                    case 7: sweepChainChecking<Vec, 7>(calc, chain, tables); break;
                    default: sweepChainChecking<Vec, 8>(calc, chain, tables); break;
                }
            }
            break;
    }
}

template <class Vec, bool INSTALL>
[[gnu::always_inline]] inline void sweepOneProposalChecking(Calculation& calc, LaneSweep& lane,
                                                            const TrialTables& tables, StagedFcalc* staged) {
    if (tables.zeroQInside)
        sweepOneProposalWith<Vec, true, INSTALL>(calc, lane, tables.Q, staged);
    else
        sweepOneProposalWith<Vec, false, INSTALL>(calc, lane, tables.Q, staged);
}

// Element by element, WIDTH points at a time.
template <class Vec>
[[gnu::always_inline]] inline void installFcalc(Calculation& calc, const double sines[], double A) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    double* Fcalc = calc.walk.Fcalc;
    double* dFacc = calc.walk.dFacc;
    const int32_t end = calc.data.nQ + 1;
    int32_t i = 0;
    for (; i + WIDTH <= end; i += WIDTH) {
        Vec F;
        Vec S;
        Vec D;
        std::memcpy(&F, &Fcalc[i], sizeof(Vec));
        std::memcpy(&S, &sines[i], sizeof(Vec));
        std::memcpy(&D, &dFacc[i], sizeof(Vec));
        const Vec trial = F + A * S;
        D = (trial - F) + D;
        std::memcpy(&dFacc[i], &D, sizeof(Vec));
        std::memcpy(&Fcalc[i], &trial, sizeof(Vec));
    }
    for (; i < end; ++i) {
        const double trial = Fcalc[i] + A * sines[i];
        dFacc[i] = (trial - Fcalc[i]) + dFacc[i];
        Fcalc[i] = trial;
    }
}

// Gsum[i] = Pcur*G[i] + Gsum[i], WIDTH points at a time, then Wsum.
template <class Vec>
[[gnu::always_inline]] inline void accumulateAverageWith(Calculation& calc) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    const double P = calc.walk.Pcur;
    double* Gsum = calc.walk.Gsum;
    const double* G = calc.walk.G;
    const int32_t end = calc.grid.nG + 1;
    int32_t i = 0;
    for (; i + WIDTH <= end; i += WIDTH) {
        Vec g;
        Vec sum;
        std::memcpy(&g, &G[i], sizeof(Vec));
        std::memcpy(&sum, &Gsum[i], sizeof(Vec));
        sum = P * g + sum;
        std::memcpy(&Gsum[i], &sum, sizeof(Vec));
    }
    for (; i < end; ++i) Gsum[i] = P * G[i] + Gsum[i];
    calc.walk.Wsum = P + calc.walk.Wsum;
}

// Gsum[i] = P[l]*G[i] + Gsum[i] for each move l in turn, WIDTH points at a
// time, with G as it stands now; the points that the moves changed are
// formed again after, with G as each move left it.
template <class Vec>
[[gnu::always_inline]] inline void accumulateAveragesWith(Calculation& calc, const MovesAveraged& moves) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    double* Gsum = calc.walk.Gsum;
    const double* G = calc.walk.G;
    const int32_t end = calc.grid.nG + 1;
    const int count = moves.count;
    double changedSums[MAX_OWED_MOVES];
    for (int l = 0; l < count; ++l) changedSums[l] = Gsum[moves.k[l]];
    int32_t i = 0;
    for (; i + WIDTH <= end; i += WIDTH) {
        Vec g;
        Vec sum;
        std::memcpy(&g, &G[i], sizeof(Vec));
        std::memcpy(&sum, &Gsum[i], sizeof(Vec));
        for (int l = 0; l < count; ++l) sum = moves.P[l] * g + sum;
        std::memcpy(&Gsum[i], &sum, sizeof(Vec));
    }
    for (; i < end; ++i) {
        double sum = Gsum[i];
        for (int l = 0; l < count; ++l) sum = moves.P[l] * G[i] + sum;
        Gsum[i] = sum;
    }
    // A changed point's G after move l: the last change to it up to l, or
    // what it was before the first change to it.
    for (int m = 0; m < count; ++m) {
        const int32_t k = moves.k[m];
        int first = 0;
        while (moves.k[first] != k) ++first;
        if (first != m) continue;  // formed already
        double value = moves.before[m];
        double sum = changedSums[m];
        for (int l = 0; l < count; ++l) {
            if (moves.k[l] == k) value = moves.after[l];
            sum = moves.P[l] * value + sum;
        }
        Gsum[k] = sum;
    }
    for (int l = 0; l < count; ++l) calc.walk.Wsum = moves.P[l] + calc.walk.Wsum;
}

template <class Vec, int GROUPS>
[[gnu::always_inline]] inline void sweepLanesChecking(Calculation& calc, LaneSweep& lanes, const TrialTables& tables) {
    if (tables.zeroQInside)
        sweepLanesWith<Vec, GROUPS, true>(calc, lanes, tables.Q);
    else
        sweepLanesWith<Vec, GROUPS, false>(calc, lanes, tables.Q);
}

// AVX2 without FMA: a fused multiply-add would round once where the scalar
// sweep rounds twice.
[[gnu::target("avx2")]] void sweepLanesAvx2(Calculation& calc, LaneSweep& lanes, const TrialTables& tables) {
    sweepLanesChecking<Double4, TRIAL_LANES / 4>(calc, lanes, tables);
}

void sweepLanesPortable(Calculation& calc, LaneSweep& lanes, const TrialTables& tables) {
    sweepLanesChecking<Double2, TRIAL_LANES / 2>(calc, lanes, tables);
}

[[gnu::target("avx2")]] void sweepOneProposalAvx2(Calculation& calc, LaneSweep& lane, const TrialTables& tables) {
    sweepOneProposalChecking<Double4, false>(calc, lane, tables, nullptr);
}

void sweepOneProposalPortable(Calculation& calc, LaneSweep& lane, const TrialTables& tables) {
    sweepOneProposalChecking<Double2, false>(calc, lane, tables, nullptr);
}

[[gnu::target("avx2")]] void sweepAndInstallAvx2(Calculation& calc, LaneSweep& lane, const TrialTables& tables,
                                                 StagedFcalc& staged) {
    sweepOneProposalChecking<Double4, true>(calc, lane, tables, &staged);
}

void sweepAndInstallPortable(Calculation& calc, LaneSweep& lane, const TrialTables& tables, StagedFcalc& staged) {
    sweepOneProposalChecking<Double2, true>(calc, lane, tables, &staged);
}

[[gnu::target("avx2")]] void sweepChainAvx2(Calculation& calc, LaneSweep& chain, const TrialTables& tables) {
    sweepChainOf<Double4>(calc, chain, tables);
}

[[gnu::target("avx512f,avx512vl")]] void sweepChainAvx512(Calculation& calc, LaneSweep& chain,
                                                          const TrialTables& tables) {
    sweepChainOf<Double8>(calc, chain, tables);
}

void sweepChainPortable(Calculation& calc, LaneSweep& chain, const TrialTables& tables) {
    sweepChainOf<Double2>(calc, chain, tables);
}

[[gnu::target("avx2")]] void installFcalcAvx2(Calculation& calc, const double sines[], double A) {
    installFcalc<Double4>(calc, sines, A);
}

void installFcalcPortable(Calculation& calc, const double sines[], double A) { installFcalc<Double2>(calc, sines, A); }

[[gnu::target("avx2")]] void accumulateAverageAvx2(Calculation& calc) { accumulateAverageWith<Double4>(calc); }

void accumulateAveragePortable(Calculation& calc) { accumulateAverageWith<Double2>(calc); }

[[gnu::target("avx2")]] void accumulateAveragesAvx2(Calculation& calc, const MovesAveraged& moves) {
    accumulateAveragesWith<Double4>(calc, moves);
}

[[gnu::target("avx512f,avx512vl")]] void accumulateAveragesAvx512(Calculation& calc, const MovesAveraged& moves) {
    accumulateAveragesWith<Double8>(calc, moves);
}

void accumulateAveragesPortable(Calculation& calc, const MovesAveraged& moves) {
    accumulateAveragesWith<Double2>(calc, moves);
}

// AVX-512 serves where it pays, the sweep of owed moves and their averages;
// elsewhere its processors take the AVX2 code.
bool usesAvx2(LaneInstructions instructions) { return instructions != LaneInstructions::portable; }

}  // namespace

bool avx2Available() {
    // Also right when called before the static constructors have run.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool avx512Available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}

int owedMovesSweptTogether(LaneInstructions instructions) {
    return instructions == LaneInstructions::avx512 ? CHAIN_LANES<Double8> : CHAIN_LANES<Double4>;
}

LaneInstructions bestLaneInstructions() {
    if (avx512Available()) return LaneInstructions::avx512;
    return avx2Available() ? LaneInstructions::avx2 : LaneInstructions::portable;
}

void sweepLanes(Calculation& calc, LaneSweep& lanes, const TrialTables& tables, LaneInstructions instructions) {
    if (lanes.count == 1 && usesAvx2(instructions))
        sweepOneProposalAvx2(calc, lanes, tables);
    else if (lanes.count == 1)
        sweepOneProposalPortable(calc, lanes, tables);
    else if (usesAvx2(instructions))
        sweepLanesAvx2(calc, lanes, tables);
    else
        sweepLanesPortable(calc, lanes, tables);
}

void sweepAndInstallOneProposal(Calculation& calc, LaneSweep& lane, const TrialTables& tables,
                                LaneInstructions instructions, StagedFcalc& staged) {
    if (usesAvx2(instructions))
        sweepAndInstallAvx2(calc, lane, tables, staged);
    else
        sweepAndInstallPortable(calc, lane, tables, staged);
}

void sweepAndInstallChain(Calculation& calc, LaneSweep& chain, const TrialTables& tables,
                          LaneInstructions instructions) {
    if (instructions == LaneInstructions::avx512)
        sweepChainAvx512(calc, chain, tables);
    else if (usesAvx2(instructions))
        sweepChainAvx2(calc, chain, tables);
    else
        sweepChainPortable(calc, chain, tables);
}

void restoreStagedFcalc(Calculation& calc, const StagedFcalc& staged) {
    const std::size_t bytes = (static_cast<std::size_t>(calc.data.nQ) + 1) * sizeof(double);
    std::memcpy(calc.walk.Fcalc, staged.Fcalc, bytes);
    std::memcpy(calc.walk.dFacc, staged.dFacc, bytes);
}

void installSweptFcalc(Calculation& calc, const double sines[], double A, LaneInstructions instructions) {
    if (usesAvx2(instructions))
        installFcalcAvx2(calc, sines, A);
    else
        installFcalcPortable(calc, sines, A);
}

void accumulateSweptAverage(Calculation& calc, LaneInstructions instructions) {
    if (usesAvx2(instructions))
        accumulateAverageAvx2(calc);
    else
        accumulateAveragePortable(calc);
}

void accumulateSweptAverages(Calculation& calc, const MovesAveraged& moves, LaneInstructions instructions) {
    if (instructions == LaneInstructions::avx512)
        accumulateAveragesAvx512(calc, moves);
    else if (usesAvx2(instructions))
        accumulateAveragesAvx2(calc, moves);
    else
        accumulateAveragesPortable(calc, moves);
}

}  // namespace vexo
