#pragma once
// One number in a printf format ("%.3f"), for the tools' messages.
#include <string>

namespace tables {

std::string formattedNumber(const char* format, double value);

}  // namespace tables
