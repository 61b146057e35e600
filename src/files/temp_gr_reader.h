#pragma once
// The temp G(R) file that an earlier invocation left, read back to continue.

#include "model/report.h"

namespace vexo {

struct TempGrReading {
    // Whether the file could be opened; when it could not, nothing changed.
    bool found = false;
    // A file that opens but cannot be used (a token that is not a number,
    // more than 15000 pairs, fewer than two) is refused.
    Report report;
};

// Reads dG, nG, G[0..nG], Rmax and dR = Rmax/nG from a temp G(R) file.
TempGrReading readTempGr(const char* fileName);

}  // namespace vexo
