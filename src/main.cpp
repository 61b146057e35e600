/*
 * Passes the command line to runProgram and its result to endProgram.
 */
#include "console/console.h"
#include "run/program.h"

using namespace vexo;

int main(int argc, char** argv) { endProgram(runProgram(argc, argv)); }
