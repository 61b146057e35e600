#pragma once
// The values of one calculation: its settings, its data on the Q grid, the
// R grid, the weights of its energy and the walk's state. Every function of
// the calculation is handed the values it works on; nothing of a calculation
// lives outside them, so calculations may run side by side.

#include <cstdint>
#include <string>

#include "vexo/vexo.h"

namespace vexo {

constexpr int MAX_POINTS = 15000;

// The program's pi and pi/2 are the doubles nearest to these ten-digit
// values, not the full-precision constants: every result file depends on it.
constexpr double PI = 3.141592654;
constexpr double HALF_PI = 1.570796327;

// The data: F(Q) on Q_i = Qmin + i*dQ, i = 0..nQ.
struct QData {
    double Qmin = 0;
    double Qmax = 0;
    double dQ = 0;
    int32_t nQ = 0;
    double Fexp[MAX_POINTS] = {};
};

// The R grid in force: R_i = i*dR, i = 0..nG, from the INI file or from the
// state a run continues.
struct RGrid {
    double dR = 0;
    double Rmax = 0;
    int32_t nG = 0;
};

// The energy's four weights, scaled once at the start so that the start
// state's energy is the same for every calculation, and the Q sum rule's
// target from the density.
struct Weights {
    double lambda = 0;
    double miu = 0;
    double gamma = 0;
    double delta = 0;
    double sumQFtarget = 0;
};

// The walk's state: G(R) and F(Q) in their current, saved, accumulated and
// averaged forms, the current and trial terms of the energy, the counters.
struct WalkState {
    double dG = 0;  // the current maximum step; starts at dG_start

    // Arrays on the Q grid.
    double Fcalc[MAX_POINTS] = {};
    double Fsave[MAX_POINTS] = {};
    double dFacc[MAX_POINTS] = {};
    double dFshow[MAX_POINTS] = {};

    // Arrays on the R grid.
    double G[MAX_POINTS] = {};
    double Gstart[MAX_POINTS] = {};
    double Gsum[MAX_POINTS] = {};
    double Gavg[MAX_POINTS] = {};
    double noiseTerm[MAX_POINTS] = {};
    double dGlast[MAX_POINTS] = {};

    int32_t kTrial = 0;
    double Gtrial = 0;
    double Pcur = 0;
    double Ptrial = 0;
    double chi2 = 0;
    double noiseCur = 0;
    double noiseTrial = 0;
    double sumQF = 0;
    double normCur = 0;
    double normTrial = 0;
    double Wsum = 0;
    int32_t nAccepted = 0;
    int32_t nTherm = 0;
    int32_t thermalising = 0;
    int32_t nLow = 0;

    // Lines "Overflow range error in exp" that the calculation owes the
    // error console; whoever runs the walk writes them in the pass that made
    // them.
    int64_t expOverflows = 0;
};

// About 1.3 MB: made on the heap (std::make_unique), never on a stack.
struct Calculation {
    Settings settings;
    QData data;
    RGrid grid;
    Weights weights;
    WalkState walk;
};

}  // namespace vexo
