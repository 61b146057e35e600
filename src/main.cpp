#include "console/console.h"
#include "run/program.h"

int main(int argc, char** argv) { endProgram(runProgram(argc, argv)); }
