#include "walk/trial_bounds.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "model/model_state.h"
#include "prob/exponential.h"
#include "prob/probability.h"
#include "walk/bound_sums.h"
#include "walk/energy_bound.h"

namespace vexo {

namespace {

// The bounds need 1/|Q| below this for UNDERFLOW_ALLOWANCE to hold.
constexpr double Q_INVERSE_LIMIT = 1e20;
// The C library's exp and pow are within a few units in the last place;
// this relative margin is thousands of them (and covers the rounding of
// the argument, at most 8e-14 relative below the exponential's limit).
constexpr double LIBRARY_MARGIN = 1e-12;
// One unit in the last place of a subnormal result (and more).
constexpr double SUBNORMAL_ULP = 1e-322;

// The bounds are made where rows^2 is at most this many times the accepted
// moves still to come.
constexpr double ROWS_SQUARED_PER_ACCEPTED_MOVE = 16;

// M is kept in floats: half the memory that each accepted move's update of
// C reads. Storing an element rounds it by at most FLOAT_ROUNDING of its
// size (with room for M's own error, |M_jk| <= 1.01 rootD_j rootD_k), or
// by FLOAT_UNDERFLOW where it falls below the floats' normal range.
constexpr double FLOAT_ROUNDING = 1.01 * 0x1p-24;
constexpr double FLOAT_UNDERFLOW = 0x1p-149;

double rowCount(const TrialTables& tables) { return static_cast<double>(tables.kLast - tables.kFirst + 1); }

// The trapezoid weights of the sum rule at point i, as sumRuleQ forms them.
double trapezoidWeight(Calculation& calc, const TrialTables& tables, int32_t i) {
    double w = (i > 0 && i < calc.data.nQ) ? tables.Q[i] : 0;
    if (i == 0) w = w + 0.5 * calc.data.Qmin;
    if (i == calc.data.nQ) w = w + 0.5 * calc.data.Qmax;
    return w;
}

// 1/Q^2 where Q != 0, else 0: the misfit's weights.
void formMisfitWeights(Calculation& calc, const TrialTables& tables, double weights[]) {
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        const double Q = tables.Q[i];
        weights[i] = Q != 0 ? 1 / (Q * Q) : 0;
    }
}

const double* sineRow(const TrialTables& tables, int32_t row) {
    return &tables.sines[static_cast<std::size_t>(row) * tables.rowLength];
}

// rootChi2 and chi2Error of the current chi2, from rootMagnitude: the
// bound of a trial below with A = 0, the exact root taken below
// rootMagnitude. An estimate of the sweep's chi2 adds its distance from it.
void boundCurrentChi2(TrialBounds& bounds, double estimateError = 0) {
    const double N = bounds.rootMagnitude * bounds.rootMagnitude;
    const double root = bounds.rootMagnitude * (1 + 4.01 * U);
    bounds.chi2Error =
        (8.02 * U * N + 17 * U * U * N + bounds.squaresRounding * root * root + estimateError) * BOUND_SLACK +
        UNDERFLOW_ALLOWANCE;
    bounds.rootChi2 = std::sqrt((bounds.chi2 + bounds.chi2Error) * (1 + 4 * U)) * (1 + 4 * U);
}

// Pcur, or while the current state's sums are owed a lower bound of it
// from the bound of its logarithm: the library's exp is within
// LIBRARY_MARGIN, and the factor's own rounding within the second one.
// Only the rare tests by exponential and power need it.
double PcurLow(const Calculation& calc, const TrialBounds& bounds) {
    if (!bounds.currentOwed) return calc.walk.Pcur;
    return std::exp(bounds.logPcurLowOwed) * (1 - 2 * LIBRARY_MARGIN) - SUBNORMAL_ULP;
}

// Just above ln(1e-290): above it Pcur is far from subnormal, and SUBNORMAL_ULP
// negligible beside it.
constexpr double LOG_PCUR_LIMIT = -667;

// rootMagnitude and FcalcSumRuleMagnitude of the current Fcalc, in full.
void measureFcalc(Calculation& calc, TrialBounds& bounds, const TrialTables& tables) {
    double magnitude = 0;
    double sumRule = 0;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        const double Q = tables.Q[i];
        if (Q != 0) {
            const double m = (std::fabs(calc.data.Fexp[i]) + std::fabs(calc.walk.Fcalc[i])) / std::fabs(Q);
            magnitude = magnitude + m * m;
        }
        sumRule = sumRule + std::fabs(trapezoidWeight(calc, tables, i) * calc.walk.Fcalc[i]);
    }
    const double g = gammaOf(bounds.terms + 8);
    bounds.rootMagnitude = std::sqrt(magnitude * (1 + 2 * g)) * (1 + 4 * U);
    bounds.FcalcSumRuleMagnitude = std::fabs(calc.data.dQ) * sumRule * (1 + 2 * g);
}

void formLogPcur(const Calculation& calc, TrialBounds& bounds) {
    const double Pcur = calc.walk.Pcur;
    if (Pcur == bounds.logPcurOf) return;
    const double l = std::log(Pcur);
    const double margin = std::fabs(l) * LIBRARY_MARGIN + LIBRARY_MARGIN;
    bounds.logPcurOf = Pcur;
    bounds.logPcurLow = l - margin;
    bounds.logPcurHigh = l + margin;
}

}  // namespace

double logPcurLow(Calculation& calc, TrialBounds& bounds) {
    if (bounds.currentOwed) return bounds.logPcurLowOwed;
    formLogPcur(calc, bounds);
    return bounds.logPcurLow;
}

double logPcurHigh(Calculation& calc, TrialBounds& bounds) {
    if (bounds.currentOwed) return bounds.logPcurHighOwed;
    formLogPcur(calc, bounds);
    return bounds.logPcurHigh;
}

namespace {

// The decision of a trial whose exponent is at most xHigh (above
// LOG_TEST_LIMIT, below EXP_LIMIT) in logarithms, without its exponential
// and power: the ratio of the exact sums, fl(P/Pcur), is at most
// exp(xHigh) (1 + 2 LIBRARY_MARGIN) (1 + u) / Pcur, so ln ratio <= lr =
// xHigh - ln Pcur + 3e-12 (with the subtraction's rounding). lr < 0 proves
// the ratio below 1, so u is drawn; then pow(ratio, kappa) <= ratio^kappa
// (1 + LIBRARY_MARGIN) + SUBNORMAL_ULP, and kappa lr + 1e-11 < ln u - 1e-11
// puts that below u (u >= 1/32767, whose ln is within a few 1e-15 of the
// library's and beside which SUBNORMAL_ULP is negligible): the power's test
// rejects. The spared rejection of acceptTrialSparingThePower rejects too,
// so whichever branch the sweep takes, the trial is rejected. Returns 1
// (proven), 0 (not proven) or -1: undecided, where kappa lr is so near 0
// that the absolute margins hide what the exponential and the power in
// relative ones would show (a kappa far below 1).
int logRejectionProven(Calculation& calc, TrialBounds& bounds, double xHigh, double u) {
    double lr = 0;
    logRatioHighOf(logPcurLow(calc, bounds), xHigh, lr);
    if (!(lr < 0)) return 0;
    double kHigh = 0;
    kappaTimesHighOf(calc.settings.kappa, lr, kHigh);
    bool rejects = false;
    lessByLogMargins(kHigh, std::log(u), rejects);
    if (rejects) return 1;
    return kHigh > -1e-6 ? -1 : 0;
}

// M_jk = sum s_ji s_ki / Q_i^2 for k >= j, and its mirror image, in floats,
// with D_k = M_kk kept in a double: blocks of BLOCK_ROWS rows j (zero rows
// past the last) by BLOCK_COLUMNS rows k, from the rows' first on (a column
// past the last repeats the last row, and nothing keeps its dots). False
// where an element is beyond the floats' range.
bool tabulateM(Calculation& calc, TrialBounds& bounds, const TrialTables& tables, const double weights[]) {
    const int32_t n = calc.data.nQ + 1;
    const std::size_t rows = static_cast<std::size_t>(bounds.rows);
    std::vector<double> weighted(BLOCK_ROWS * static_cast<std::size_t>(n));
    for (int32_t j0 = 0; j0 < bounds.rows; j0 += BLOCK_ROWS) {
        for (int32_t r = 0; r < BLOCK_ROWS; ++r) {
            double* w = &weighted[static_cast<std::size_t>(r) * n];
            const bool inside = j0 + r < bounds.rows;
            const double* s = inside ? sineRow(tables, j0 + r) : nullptr;
            for (int32_t i = 0; i < n; ++i) w[i] = inside ? s[i] * weights[i] : 0;
        }
        for (int32_t k0 = j0; k0 < bounds.rows; k0 += BLOCK_COLUMNS) {
            const double* columns[BLOCK_COLUMNS];
            for (int32_t c = 0; c < BLOCK_COLUMNS; ++c) columns[c] = sineRow(tables, std::min(k0 + c, bounds.rows - 1));
            double dots[BLOCK_ROWS * BLOCK_COLUMNS];
            blockDots(weighted.data(), columns, n, dots);
            for (int32_t k = k0; k < k0 + BLOCK_COLUMNS && k < bounds.rows; ++k)
                for (int32_t j = j0; j < j0 + BLOCK_ROWS && j <= k; ++j) {
                    const double dot = dots[(j - j0) * BLOCK_COLUMNS + (k - k0)];
                    const float stored = static_cast<float>(dot);
                    if (!std::isfinite(stored)) return false;
                    bounds.M[static_cast<std::size_t>(j) * rows + k] = stored;
                    bounds.M[static_cast<std::size_t>(k) * rows + j] = stored;
                    if (j == k) bounds.D[j] = dot;
                }
        }
    }
    return true;
}

}  // namespace

// Below the threshold an upper bound x of the trial's exponent proves the
// spared rejection without an exponential: there exp(x) (1 + LIBRARY_MARGIN)
// + SUBNORMAL_ULP <= Pcur r (1 - 4u) for a ratio r at which kappa (1 - r) >
// 11 holds in doubles, so the ratio of the exact sums rounds to at most r,
// and the test of acceptTrialSparingThePower, monotone in the ratio, holds
// there too. The threshold is ln(r (1 - 4u)) above the lower bound of
// ln Pcur, less 1e-9, which covers LIBRARY_MARGIN, the log's unit in the
// last place and the rounding of the sum (a few 1e-13 below 746). -inf
// where no such r is found or Pcur is too small for SUBNORMAL_ULP to be
// negligible beside it (and its products exact to their relative rounding).
double sparedRejectionThreshold(Calculation& calc, TrialBounds& bounds) {
    const double logPcur = logPcurLow(calc, bounds);
    const double kappa = calc.settings.kappa;
    if (logPcur == bounds.thresholdLogPcur && kappa == bounds.thresholdKappa) return bounds.threshold;
    bounds.thresholdLogPcur = logPcur;
    bounds.thresholdKappa = kappa;
    bounds.threshold = -HUGE_VAL;
    if (!(kappa > 11 && kappa < HUGE_VAL) || !(logPcur < HUGE_VAL)) return bounds.threshold;
    const double r = 1 - (11 / kappa) * (1 + 1e-6);
    if (!(r > 0 && kappa * (1 - r) > 11)) return bounds.threshold;
    if (kappa != bounds.logSparedRatioKappa) {
        bounds.logSparedRatio = std::log(r * (1 - 4 * U));
        bounds.logSparedRatioKappa = kappa;
    }
    const double logScaled = logPcur + bounds.logSparedRatio;
    if (!(logScaled >= LOG_PCUR_LIMIT)) return bounds.threshold;
    bounds.threshold = logScaled - 1e-9;
    return bounds.threshold;
}

void tabulateTrialBounds(Calculation& calc, TrialBounds& bounds, const TrialTables& tables) {
    bounds = TrialBounds{};
    if (!trialSinesTabulated(tables)) return;
    const std::size_t rows = static_cast<std::size_t>(rowCount(tables));
    // M shares the sine table's budget: what the table left of it.
    const std::size_t sineBytes = tables.sines.size() * sizeof(double);
    const std::size_t left = tables.budget > sineBytes ? tables.budget - sineBytes : 0;
    if (rows == 0 || rows > left / sizeof(float) / rows) return;
    // M costs rows^2 nQ / 2 products, a few hundred passes' sweeps at the
    // bundled example's size but minutes at the largest grids: it is made
    // only for a run long enough to repay it many times over.
    const int64_t remaining = int64_t{calc.settings.NMCS} - int64_t{calc.walk.nAccepted};
    if (static_cast<double>(rows) * static_cast<double>(rows) >
        ROWS_SQUARED_PER_ACCEPTED_MOVE * static_cast<double>(remaining))
        return;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        const double Q = tables.Q[i];
        if (Q != 0 && !(1 / std::fabs(Q) < Q_INVERSE_LIMIT)) return;
        if (Q != 0) bounds.terms = bounds.terms + 1;
    }
    bounds.squaresRounding = gammaOf(bounds.terms) + 1.01 * U;
    bounds.productRounding = gammaOf(bounds.terms + 4) + 4.01 * U;
    bounds.sumRuleRounding = gammaOf(calc.data.nQ + 3) + 4.01 * U;
    try {
        bounds.M.resize(rows * rows);
        for (auto* v : {&bounds.D, &bounds.rootD, &bounds.sumRule, &bounds.sumRuleMagnitude, &bounds.C})
            v->resize(rows);
        bounds.logThirdDrawLow.resize((LARGEST_DRAW >> THIRD_DRAW_GROUP_BITS) + 1);
        bounds.logThirdDrawHigh.resize(bounds.logThirdDrawLow.size());
        const std::size_t points = static_cast<std::size_t>(calc.data.nQ) + 1;
        bounds.misfitWeights.resize(points);
        bounds.weightedResidual.resize(points);
    } catch (const std::bad_alloc&) {
        bounds = TrialBounds{};
        return;
    }
    for (std::size_t g = 0; g < bounds.logThirdDrawLow.size(); ++g) {
        // The draw 0 gives u = 0, which no rejection test takes.
        const int32_t first = static_cast<int32_t>(g) << THIRD_DRAW_GROUP_BITS;
        bounds.logThirdDrawLow[g] = std::log(uniformOfDraw(std::max(first, 1)));
        bounds.logThirdDrawHigh[g] = std::log(uniformOfDraw(first + (1 << THIRD_DRAW_GROUP_BITS) - 1));
    }
    bounds.kFirst = tables.kFirst;
    bounds.rows = static_cast<int32_t>(rows);
    const int32_t n = calc.data.nQ + 1;
    formMisfitWeights(calc, tables, bounds.misfitWeights.data());
    if (!tabulateM(calc, bounds, tables, bounds.misfitWeights.data())) {
        bounds = TrialBounds{};
        return;
    }
    const double gM = bounds.productRounding;
    for (int32_t j = 0; j < bounds.rows; ++j) {
        const double* s = sineRow(tables, j);
        const double D = bounds.D[j];
        bounds.rootD[j] = std::sqrt(D * (1 + 2 * gM) + UNDERFLOW_ALLOWANCE) * (1 + 4 * U);
        double R = 0;
        double magnitude = 0;
        for (int32_t i = 0; i < n; ++i) {
            const double term = trapezoidWeight(calc, tables, i) * s[i];
            R = R + term;
            magnitude = magnitude + std::fabs(term);
        }
        bounds.sumRule[j] = calc.data.dQ * R;
        bounds.sumRuleMagnitude[j] = std::fabs(calc.data.dQ) * magnitude * (1 + 2 * gammaOf(n + 4));
    }
    bounds.tabulated = true;
}

void refreshTrialBounds(Calculation& calc, TrialBounds& bounds, const TrialTables& tables) {
    if (!bounds.tabulated) return;
    // The exact sweep's sums of Fcalc itself, by chi2Q's and sumRuleQ's
    // operations.
    measureFcalc(calc, bounds, tables);
    settleCurrentSums(bounds, chi2Q(calc), sumRuleQ(calc));

    const int32_t n = calc.data.nQ + 1;
    double* weighted = bounds.weightedResidual.data();
    for (int32_t i = 0; i < n; ++i) weighted[i] = (calc.walk.Fcalc[i] - calc.data.Fexp[i]) * bounds.misfitWeights[i];
    // sum |r s| / Q^2 <= sqrt(sum r^2/Q^2) sqrt(D_k) by Cauchy-Schwarz.
    for (int32_t k = 0; k < bounds.rows; ++k) bounds.C[k] = dot(weighted, sineRow(tables, k), n);
    bounds.heldRow = -1;
    bounds.CerrorPerRootD = bounds.productRounding * bounds.rootChi2 * BOUND_SLACK;
    bounds.CerrorBase = UNDERFLOW_ALLOWANCE;
    bounds.stretchesSinceRefresh = 0;
}

namespace {

// C and the magnitudes of Fcalc after a move at k of amplitude A, before the
// current chi2 is set anew: the held move goes into C, this one is held.
void followMove(TrialBounds& bounds, int32_t k, double A) {
    const int32_t j = k - bounds.kFirst;
    const double absA = std::fabs(A);
    if (bounds.heldRow >= 0) addMultiple(bounds.C.data(), bounds.heldA, rowOfM(bounds, bounds.heldRow), bounds.rows);
    bounds.heldRow = j;
    bounds.heldA = A;
    // The exact change of C_k is A M_jk plus what the install's two
    // roundings of Fcalc + A s_j (at most 2.0001 u (|Fcalc| + |A s_j|) a
    // point) make of it; beside it the error of M_jk (|M_jk| <= rootD_j
    // rootD_k) and of its float, and the update's own two roundings,
    // u (|A M_jk| + |C_k|) with |C_k| <= rootChi2 rootD_k + its error. Every
    // term is a multiple of rootD_k, or of the error itself, but for the
    // float's underflow.
    const double gM = bounds.productRounding;
    const double perRootD = 2.0001 * U * (bounds.rootMagnitude + absA * bounds.rootD[j]) +
                            absA * bounds.rootD[j] * (gM + FLOAT_ROUNDING + 1.01 * U) + 1.01 * U * bounds.rootChi2;
    bounds.CerrorPerRootD = (bounds.CerrorPerRootD * (1 + 1.01 * U) + perRootD) * BOUND_SLACK;
    bounds.CerrorBase =
        (bounds.CerrorBase * (1 + 1.01 * U) + absA * FLOAT_UNDERFLOW) * BOUND_SLACK + UNDERFLOW_ALLOWANCE;

    // The new Fcalc is fl(Fcalc + fl(A s_j)), at most (|Fcalc| + |A s_j|)
    // (1 + u)^2 a point: the triangle inequality bounds the magnitudes
    // without a pass over Q, until the next refresh measures them.
    bounds.rootMagnitude = (bounds.rootMagnitude + absA * bounds.rootD[j]) * (1 + 3 * U);
    bounds.FcalcSumRuleMagnitude = (bounds.FcalcSumRuleMagnitude + absA * bounds.sumRuleMagnitude[j]) * (1 + 3 * U);
}

}  // namespace

void followAcceptedMove(Calculation& calc, TrialBounds& bounds, int32_t k, double A) {
    followMove(bounds, k, A);
    settleCurrentSums(bounds, calc.walk.chi2, calc.walk.sumQF);
}

void followProvenAcceptance(TrialBounds& bounds, int32_t k, double A, const ProvenAcceptance& accepted) {
    followMove(bounds, k, A);
    bounds.currentOwed = true;
    bounds.chi2 = accepted.energy.chi2;
    bounds.sumQF = accepted.energy.sumQF;
    bounds.sumQFError = accepted.energy.sumQFError;
    bounds.logPcurLowOwed = accepted.logPlow;
    bounds.logPcurHighOwed = accepted.logPhigh;
    boundCurrentChi2(bounds, accepted.energy.chi2Error);
}

void settleCurrentSums(TrialBounds& bounds, double chi2, double sumQF) {
    bounds.currentOwed = false;
    bounds.chi2 = chi2;
    bounds.sumQF = sumQF;
    bounds.sumQFError = 0;
    boundCurrentChi2(bounds);
}

void prefetchRowOfM(const TrialBounds& bounds, int32_t k) {
    const float* row = rowOfM(bounds, k - bounds.kFirst);
    constexpr int32_t PER_LINE = 64 / sizeof(float);
    for (int32_t i = 0; i < bounds.rows; i += PER_LINE) __builtin_prefetch(row + i);
}

bool boundTrialEnergy(Calculation& calc, const TrialBounds& bounds, int32_t k, double A, double noise,
                      TrialEnergyBound& bound) {
    const int32_t row = k - bounds.kFirst;
    const BoundRowOf<double> terms = {currentC(bounds, row), bounds.D[row], bounds.rootD[row], bounds.sumRule[row],
                                      bounds.sumRuleMagnitude[row]};
    boundEnergyOf(calc, bounds, terms, A, noise, calc.walk.normTrial, bound);
    return std::isfinite(bound.E) && std::isfinite(bound.EError);
}

bool rejectionProven(Calculation& calc, TrialBounds& bounds, int32_t k, double A, double noise, double u) {
    const double kappa = calc.settings.kappa;
    const double logPcur = logPcurLow(calc, bounds);
    if (!(u > 0) || !(kappa > 0 && kappa < HUGE_VAL) || !(logPcur > -HUGE_VAL && logPcur < HUGE_VAL)) return false;
    TrialEnergyBound bound;
    if (!boundTrialEnergy(calc, bounds, k, A, noise, bound)) return false;
    return rejectionProvenBelow(calc, bounds, -bound.E + bound.EError, u);
}

bool rejectionProvenBelow(Calculation& calc, TrialBounds& bounds, double xHigh, double u) {
    // The probability exp(-E) and the ratio: upper bounds. A division
    // rounds monotonically, so fl(Phigh/Pcur) bounds fl(Ptrial/Pcur).
    const double kappa = calc.settings.kappa;
    if (xHigh < sparedRejectionThreshold(calc, bounds)) return true;
    if (!(xHigh < EXP_LIMIT)) return false;
    if (xHigh > LOG_TEST_LIMIT) {
        const int proven = logRejectionProven(calc, bounds, xHigh, u);
        if (proven >= 0) return proven == 1;
    }
    const double Pcur = PcurLow(calc, bounds);
    if (!(Pcur > 0)) return false;
    const double Phigh = xHigh > -EXP_LIMIT ? std::exp(xHigh) * (1 + LIBRARY_MARGIN) + SUBNORMAL_ULP : 0;
    const double ratioHigh = Phigh / Pcur;
    if (!(ratioHigh <= 1)) return false;
    // acceptTrialSparingThePower: kappa (1 - ratio) grows as the ratio falls,
    // rounding included, so the test at ratioHigh holds at the ratio.
    if (kappa * (1 - ratioHigh) > 11) return true;
    const double powerHigh = std::pow(ratioHigh, kappa) * (1 + LIBRARY_MARGIN) + SUBNORMAL_ULP;
    return u >= powerHigh;
}

bool acceptanceProven(Calculation& calc, TrialBounds& bounds, int32_t k, double A, double noise,
                      RandomGenerator& random, ProvenAcceptance& accepted) {
    const double kappa = calc.settings.kappa;
    const double logPcurLowest = logPcurLow(calc, bounds);
    const double logPcurHighest = logPcurHigh(calc, bounds);
    if (!(kappa > 0 && kappa < HUGE_VAL) || !(logPcurLowest > -HUGE_VAL && logPcurHighest < HUGE_VAL)) return false;
    TrialEnergyBound& bound = accepted.energy;
    if (!boundTrialEnergy(calc, bounds, k, A, noise, bound)) return false;
    // The exact exponent lies in [xLow, xHigh], inside the exponential's
    // range and far from its subnormal end: it owes no line, and the
    // library's exp is within LIBRARY_MARGIN of exp(x), so ln P lies within
    // 2 LIBRARY_MARGIN (and the subtraction's rounding) of [xLow, xHigh].
    const double xLow = -bound.E - bound.EError;
    const double xHigh = -bound.E + bound.EError;
    if (!(xLow > LOG_TEST_LIMIT && xHigh < EXP_LIMIT)) return false;
    accepted.logPlow = xLow - 2 * LIBRARY_MARGIN;
    accepted.logPhigh = xHigh + 2 * LIBRARY_MARGIN;
    // ln of the ratio fl(P/Pcur) of the exact sums lies in [lrLow, lrHigh].
    double lrLow = 0;
    logRatioLowOf(logPcurHighest, xLow, lrLow);
    if (lrLow > 0) {
        // Above 1: accepted without the third draw.
        accepted.thirdDrawn = false;
        return true;
    }
    double lrHigh = 0;
    logRatioHighOf(logPcurLowest, xHigh, lrHigh);
    if (!(lrHigh < 0)) return false;
    // Below 1: the third draw is made. The spared rejection needs
    // kappa (1 - ratio) > 11 in doubles, and 1 - ratio <= 1 - exp(lrLow) <=
    // -lrLow, rounding being monotone. The power: pow(ratio, kappa) is at
    // least exp(kappa lrLow) within the library's margin, and its bound
    // kLow must lie above ln u by the margins of the test in logarithms,
    // with ln u taken at the largest value of its group.
    if (!(kappa * -lrLow <= 11)) return false;
    double kLow = 0;
    kappaTimesLowOf(kappa, lrLow, kLow);
    RandomGenerator third = random;
    const int32_t draw = nextRandom(third);
    bool accepts = false;
    lessByLogMargins(bounds.logThirdDrawHigh[static_cast<std::size_t>(draw >> THIRD_DRAW_GROUP_BITS)], kLow, accepts);
    if (!accepts) return false;
    random = third;
    accepted.thirdDrawn = true;
    return true;
}

}  // namespace vexo
