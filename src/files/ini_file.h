#pragma once
// The INI file: 16 key/value pairs, read by name when their keys are the
// known ones in any order, else by place.

#include "files/ini_layout.h"
#include "vexo/vexo.h"

namespace vexo {

// Reads the pairs into settings and checks the size of their R grid. When the 16 keys are INI_KEYS, each once, each
// value sets its key's field, with a detail when they are in another order; otherwise the place decides, and a key that
// is not the sample's at its place is a detail. Refuses a file that cannot be opened (the reason a detail), a known key
// twice, a value that is not its whole token of its field's kind, a file that ends before its last value, and a grid of
// 15000 points or more.
Reading<Settings> readIni(const char* fileName);

// The values of the sample INI file.
Settings sampleIniSettings();

// Writes settings as an INI file in the sample's layout, each number as the
// shortest text that reads back as the same value. Refuses a file name that
// is empty or holds white space, which a file cannot hold as one token.
Report writeIni(const char* fileName, const Settings& settings);

// The 16 values as writeIni writes them, in the order of INI_KEYS: names as
// they are, numbers as the shortest text that reads back as the same value.
IniTexts iniValueTexts(const Settings& settings);

// Writes the sample INI file.
Report writeSampleIni(const char* fileName);

}  // namespace vexo
