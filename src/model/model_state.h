#pragma once
// The one record of every grid, array and scalar of a calculation. There is a
// single instance, `model`, zero at program start and alive to its end; every
// room reads and writes its fields directly.

#include <cstdint>
#include <string>

namespace vexo {

constexpr int MAX_POINTS = 15000;

// The program's pi and pi/2 are the doubles nearest to these ten-digit
// values, not the full-precision constants: every result file depends on it.
constexpr double PI = 3.141592654;
constexpr double HALF_PI = 1.570796327;

struct ModelState {
    // Parameters of the INI file, in the order of its pairs. The names are
    // held whole, whatever their length.
    std::string Name_of_input_file;
    std::string Name_of_temp_GR_file;
    double dR = 0;
    double Rmax = 0;
    double lambda = 0;
    double miu = 0;
    double gamma = 0;
    double delta = 0;
    double kappa = 0;
    int32_t NMCS = 0;
    double dG = 0;  // the current maximum step; INI key dG_start
    double powR = 0;
    double powS = 0;
    int32_t Key_to_use_constrain = 0;
    double Rdown = 0;
    double ro0 = 0;
    double sumQFtarget = 0;

    // The R grid: R_i = i*dR, i = 0..nG.
    int32_t nG = 0;

    // The Q grid: Q_i = Qmin + i*dQ, i = 0..nQ.
    double Qmin = 0;
    double Qmax = 0;
    double dQ = 0;
    int32_t nQ = 0;

    // Arrays on the Q grid.
    double Fexp[MAX_POINTS] = {};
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

    // State of the walk.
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
    // error console; the run writes them in the pass that made them.
    int64_t expOverflows = 0;
};

extern ModelState model;

// Puts every field back to its program-start value (for tests, which run
// many calculations in one process).
void resetModelState();

}  // namespace vexo
