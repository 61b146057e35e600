// Writes the small synthetic F(Q) of the tests to standard output, for the
// tests that are scripts.

#include <cstdio>

#include "synthetic_fq.h"

using namespace vexo;

int main() { std::fputs(smallFofQText().c_str(), stdout); }
