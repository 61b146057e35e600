#pragma once
// The general number format of every floating-point number that stream
// output writes, to files and to the console: 6 significant digits, fixed
// notation for decimal exponents -4..5 and scientific otherwise, trailing
// zeros dropped, "inf" and "nan" with their signs.

#include <string>

namespace vexo {

struct NumberText {
    char text[32];
};

NumberText formatGeneral(double value);

// The same text as a string, for messages.
std::string generalText(double value);

// The shortest text that reads back to the same double: for files that
// programs read (an INI file written from settings, run-info.txt).
std::string roundTripText(double value);

}  // namespace vexo
