#pragma once
// The exponential of the probability model: exactly 0 at or below
// -709.7827128933839 (where the result could only be a subnormal number) and
// for NaN, +inf above
// 709.7827128933839 with the line "Overflow range error in exp" on the error
// console, the C library's exp in between.

constexpr double EXP_LIMIT = 709.7827128933839;

double guardedExp(double x);

// guardedExp without the line, for a value made ahead of its use: +inf
// exactly where guardedExp writes the line, so that the use can write it.
double guardedExpWithoutLine(double x);
// The line that guardedExp writes for an argument above EXP_LIMIT.
void writeExpOverflowLine();
