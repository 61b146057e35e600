#pragma once
// The INI file: 16 key/value pairs in a fixed order, keys never compared.

#include "model/report.h"

namespace vexo {

// Reads the pairs into `model`, checks the size of the R grid and derives nG
// and sumQFtarget. Refuses a file that cannot be opened, a value that is not
// its whole token of the right kind, a file that ends before its last value,
// and a grid of 15000 points or more. A key that is not the sample's at its
// place is a detail: the order decides.
Report readIni(const char* fileName);

// Writes the sample INI file.
Report writeSampleIni(const char* fileName);

}  // namespace vexo
