#pragma once
// The console of the fuzz targets. It keeps what the readers write, and
// endProgram throws instead of ending the process, which libFuzzer would
// count as a failure: the target catches it and checks the refusal.

#include <string>

struct ProgramEnded {
    int status;
};

// Console text written since the last clearFuzzConsole().
const std::string& fuzzConsoleText();
void clearFuzzConsole();
