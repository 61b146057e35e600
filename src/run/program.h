#pragma once
// The program's entry: the phases of one invocation in their fixed order.

#include "walk/pass_cache.h"

namespace vexo {

// Opens the console and makes one invocation with a fresh pass cache.
// Returns the exit status: 1 when the loop reached NMCS or read r; 0 when it
// read q, when there was no argument, --help or --version; 2 when an input
// or an unknown option was refused (an option before the console opens); 3
// when a result file was not written; 128 + signal number when a signal
// stopped it.
int runProgram(int argc, char** argv);

// One invocation on the open console, with a pass cache
// that holds only its method, sine budget and instructions. Nothing ends
// the process: a calculation can run again after it.
int runInvocation(int argc, char** argv, PassCache& cache);

}  // namespace vexo
