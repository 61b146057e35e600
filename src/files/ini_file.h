#pragma once
// The INI file: 16 key/value pairs in a fixed order, keys never compared.

// Reads the pairs into `model`, checks the size of the R grid and derives nG
// and sumQFtarget. Ends the program (status 0) with a message when the file
// cannot be opened or the grid has 15000 points or more.
void readIni(const char* fileName);

// Writes the sample file "vexo.ini", prints the usage note and ends the
// program with status 0.
[[noreturn]] void writeSampleIni();
