#pragma once
// The INI file: 16 key/value pairs in a fixed order, keys never compared.

#include "model/report.h"

namespace vexo {

// Reads the pairs into `model`, checks the size of the R grid and derives nG
// and sumQFtarget. Refuses a file that cannot be opened or a grid of 15000
// points or more; a value that cannot be read is a detail, and it and every
// later value keep 0.
Report readIni(const char* fileName);

// Writes the sample INI file.
Report writeSampleIni(const char* fileName);

}  // namespace vexo
