#pragma once
// Refusals of values that the calculation cannot run with. Each prints one
// message naming the value and the reason and ends the program (status 0)
// before any result file is written.

// The INI file's dR and kappa, once the INI and data files are read.
void refuseUnusableSettings();

// The grid in force (from the INI file or the temp G(R) file named by
// gridSource): a positive dR, room for a move and a report, and an Rdown
// whose constraint leaves at least one point free to move.
void refuseUnusableGrid(const char* gridSource);
