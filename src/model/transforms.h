#pragma once
// Sine transforms between G(R) and F(Q) on the grids of `model`. Every sine
// argument is a running sum; the orders of the sums are part of the results.

// Gstart[0..nG] from Fexp (trapezoid rule over the Q grid, scale 2*dQ/pi).
void transformFexpToGstart();
// Gstart[0..nG] and G[0..nG] from Fcalc, the same values in both.
void transformFcalcToG();
// Fcalc[0..nQ] from G[1..nG-1].
void computeFcalc();
// Fcalc[0..nQ] from Gavg[1..nG-1].
void computeFcalcOfGavg();
// Saves Fcalc into Fsave and adds the change of G[kTrial] to Gtrial.
void applyTrialToFcalc();
// Copies Fsave back into Fcalc.
void restoreFcalc();
