#pragma once
// The result files and the temp G(R) file that the next invocation continues
// from. Each writer writes to a temporary name beside the file and renames it
// over the old one; a file that cannot be written leaves one detail in the
// report, and the run goes on.

#include "vexo/report.h"

namespace vexo {

Report writeStartGr(const char* fileName);
Report writeFinalGr(const char* fileName);
Report writeFinalIff(const char* fileName);
Report writeTempGr(const char* fileName);

}  // namespace vexo
