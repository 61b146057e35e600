#pragma once
// A double written with a fixed number of decimals: the very text of
// std::to_chars(first, last, value, std::chars_format::fixed, decimals) and
// of printf's %.Nf, formed by exact integer arithmetic for the values a
// progress line holds, several times faster than the general conversion.

namespace vexo {

// Writes value with 0 to 4 decimals into [first, last) and returns the end
// of the text, as std::to_chars does; values of 1e15 or more in size, and
// infinities and NaNs, go to std::to_chars itself.
char* writeFixed(char* first, char* last, double value, int decimals);

}  // namespace vexo
