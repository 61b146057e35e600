#pragma once
// One trial move of the Monte Carlo loop: propose, evaluate, decide, and
// install an accepted move. Three methods give the same bits: the literal
// one, which updates Fcalc with one sine per Q point, saves it in Fsave and
// sums chi2(Q) and the Q sum rule in their own loops (the reference); the
// tabulated one, which reads the sines from a table made once per run and
// forms the trial F(Q), chi2(Q) and the Q sum rule in one sweep; and the
// lanes, which sweep the next few proposals at once, each as if the ones
// before it were rejected, and decide them one per trial.

enum class TrialMethod { literal, tabulated, lanes };

// For tests and the benchmark: the method of the trials from here on. The
// program itself always uses the lanes.
void useTrialMethod(TrialMethod method);

// Once per run, before the loop, when the grids and nLow are final: the
// tables of the tabulated method and the lanes (this allocates; the trials
// do not).
void prepareTrials();

// After anything but a trial has changed the walk's state (a graph screen
// rebuilds Fcalc): proposals swept ahead against the old state are dropped,
// and the next trial draws its own from where the generator stands.
void dropTrialsAhead();

// One trial move. An accepted move is installed: Fcalc and dFacc, Pcur,
// noiseCur, normCur, nAccepted, dGlast and G, the average and the window
// noise terms. Returns whether it was accepted.
bool makeTrial();
