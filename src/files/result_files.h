#pragma once
// The result files and the temp G(R) file that the next invocation continues
// from, written from a result. Each writer writes to a temporary name beside
// the file and renames it over the old one; a file that cannot be written
// leaves one detail in the report.

#include "vexo/vexo.h"

namespace vexo {

// start.gr needs only the start of a run: R, Gdirect, settings.ro0 and dR.
Report writeStartGr(const char* fileName, const Result& result);
Report writeFinalGr(const char* fileName, const Result& result);
Report writeFinalIff(const char* fileName, const Result& result);
Report writeTempGr(const char* fileName, const Result& result);

// The state that writeTempGr's file holds, as it is read back: every number
// as printed, to six digits.
WalkStart tempGrStateOf(const Result& result);

}  // namespace vexo
