#pragma once
// The program's entry: the phases of one invocation in their fixed order.

// Returns the exit status: 1 when the loop reached NMCS or read r, 0 when it
// read q; 128 + signal number when a signal stopped it.
int runProgram(int argc, char** argv);
