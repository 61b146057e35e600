#include "files/number_format.h"

#include <charconv>

namespace vexo {

NumberText formatGeneral(double value) {
    // to_chars is printf's %.6g in the C locale, whatever locale the console
    // may have set: a result file never gets a decimal comma.
    NumberText result{};
    std::to_chars_result written =
        std::to_chars(result.text, result.text + sizeof result.text - 1, value, std::chars_format::general, 6);
    *written.ptr = '\0';
    return result;
}

std::string generalText(double value) { return formatGeneral(value).text; }

std::string roundTripText(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace vexo
