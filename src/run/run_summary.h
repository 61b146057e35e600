#pragma once
// The line that ends a finished run on standard error: how far it came, the
// terms of its result and why it ended, for a log and for a terminal whose
// status screen the exit notice has cleared.

#include <string>

#include "run/monte_carlo.h"
#include "vexo/vexo.h"

namespace vexo {

// Why the loop ended, in the words of that line and of run-info.txt;
// stopSignal is the signal that stopped the loop, or 0.
std::string endReason(const LoopEnd& end, int stopSignal);

// After the result files.
void writeRunSummary(const Result& result, const LoopEnd& end, int stopSignal, bool allFilesWritten);

}  // namespace vexo
