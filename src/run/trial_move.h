#pragma once
// One trial move of the Monte Carlo loop: propose, evaluate, decide, and
// install an accepted move. Two methods give the same bits: the literal one,
// which updates Fcalc with one sine per Q point, saves it in Fsave and sums
// chi2(Q) and the Q sum rule in their own loops (the reference), and the
// tabulated one, which reads the sines from a table made once per run and
// forms the trial F(Q), chi2(Q) and the Q sum rule in one sweep.

enum class TrialMethod { literal, tabulated };

// For tests and the benchmark: the method of the trials from here on. The
// program itself always uses the tabulated one.
void useTrialMethod(TrialMethod method);

// Once per run, before the loop, when the grids and nLow are final: the
// tables of the tabulated method (this allocates; the trials do not).
void prepareTrials();

// One trial move. An accepted move is installed: Fcalc and dFacc, Pcur,
// noiseCur, normCur, nAccepted, dGlast and G, the average and the window
// noise terms. Returns whether it was accepted.
bool makeTrial();
