/*
 * Formats one double with snprintf, cutting the text at 47 characters.
 */
#include "formatted_number.h"

#include <cstdio>

namespace tables {

std::string formattedNumber(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace tables
