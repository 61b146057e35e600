#pragma once
// The five-point smoothness ("noise") term of G(R).

double windowNoise(double p0, double p1, double p2, double p3, double p4);
// Fills noiseTerm[2..nG-2] and noiseTrial from G; returns the total.
double totalNoise();
// The noise with G[kTrial] replaced by Gtrial, from noiseCur and the at most
// five windows that contain kTrial; stores it in noiseTrial.
double trialNoise();
// Stores the window terms of the accepted state around kTrial.
void commitNoise();
