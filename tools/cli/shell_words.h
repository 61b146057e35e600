#pragma once
// Words of a command line that a shell reads: the job files, and the hints a
// user pastes into a terminal. A name with a blank, a quote, $(...) or a glob
// must reach the program as it is, never run or split.

#include <string>

namespace vexo_cli {

// The text as one shell word: as it is when every character is one no shell
// treats specially, else in single quotes, with ' written as '\''.
inline std::string shellQuoted(const std::string& text) {
    bool plain = !text.empty();
    for (char c : text) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                          c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@';
        plain = plain && safe;
    }
    if (plain) return text;
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace vexo_cli
