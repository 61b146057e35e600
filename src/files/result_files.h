#pragma once
// The result files and the temp G(R) file that the next invocation continues
// from. Each writer writes to a temporary name beside the file and renames it
// over the old one; a file that cannot be written is reported on standard
// error and the run goes on.

void writeStartGr(const char* fileName);
void writeFinalGr(const char* fileName);
void writeFinalIff(const char* fileName);
void writeTempGr(const char* fileName);

// Reads dG, nG, G[0..nG], Rmax and dR = Rmax/nG from a temp G(R) file.
// Returns false, changing nothing, when the file cannot be opened. A file
// that opens but cannot be used (a token that is not a number, more than
// 15000 pairs, fewer than two) ends the program (status 0) with a message.
bool readTempGr(const char* fileName);
