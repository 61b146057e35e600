/*
 * Checks result files by their text alone, from single numbers up to rows and whole files. Each
 * file check first requires a final line end, which catches a file cut inside a line, then checks
 * the line count or the first and last keys, which catches one cut between lines.
 */
#include "e2e/whole_files.h"

#include <cctype>
#include <sstream>

namespace vexo {

namespace {

// Moves `at` past the digits it accepts, even when it returns false. Digits beyond `most` stay for
// the caller to reject.
bool digitsAt(const std::string& text, size_t& at, size_t least, size_t most) {
    size_t count = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && count < most) {
        ++at;
        ++count;
    }
    return count >= least;
}

// The general number format, as every result file writes a number:
// -?(inf|nan|D+(.D+)?(e[-+]DD(D)?)?)
bool inNumberForm(const std::string& text) {
    // For an empty string text[0] is the null character, so the digit check below refuses it.
    size_t at = text[0] == '-' ? 1 : 0;
    if (text.compare(at, std::string::npos, "inf") == 0 || text.compare(at, std::string::npos, "nan") == 0) return true;
    if (!digitsAt(text, at, 1, std::string::npos)) return false;
    if (at < text.size() && text[at] == '.' && !digitsAt(text, ++at, 1, std::string::npos)) return false;
    if (at < text.size() && text[at] == 'e') {
        if (++at == text.size() || (text[at] != '-' && text[at] != '+')) return false;
        // "1e-05" passes and "1e5" does not. "1e-0005" stops after three digits, and the leftover
        // 5 fails the final test.
        if (!digitsAt(text, ++at, 2, 3)) return false;
    }
    return at == text.size();
}

// Splits at line ends; false when the text does not end with one.
bool endedLines(const std::string& text, std::vector<std::string>& lines) {
    if (text.empty() || text.back() != '\n') return false;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return true;
}

// Five spaces in a row must occur somewhere in the line, so "1 2" fails although both numbers are
// well formed.
bool numbersRow(const std::string& line, int columns) {
    std::istringstream stream(line);
    int count = 0;
    for (std::string column; stream >> column; ++count)
        if (!inNumberForm(column)) return false;
    return count == columns && line.find("     ") != std::string::npos;
}

}  // namespace

// With nG = 2 the text must have 5 lines: three of heading and two of points.
bool tempGrReadsBackWhole(const std::string& text, int nG) {
    std::vector<std::string> lines;
    if (!endedLines(text, lines) || lines.size() != size_t(nG) + 3) return false;
    // A temp G(R) file is read back with decimal numbers only.
    if (text.find("inf") != std::string::npos || text.find("nan") != std::string::npos) return false;
    if (lines[0].empty() || !inNumberForm(lines[0]) || !lines[1].empty() || lines[2] != "0     0") return false;
    for (size_t i = 3; i < lines.size(); ++i)
        if (!numbersRow(lines[i], 2)) return false;
    return true;
}

bool rowsWhole(const std::string& text, size_t rows, int columns) {
    std::vector<std::string> lines;
    if (!endedLines(text, lines) || lines.size() != rows) return false;
    for (const std::string& line : lines)
        if (!numbersRow(line, columns)) return false;
    return true;
}

bool runInfoWhole(const std::string& text) {
    std::vector<std::string> lines;
    if (!endedLines(text, lines) || lines.empty()) return false;
    for (const std::string& line : lines) {
        // The first " = " ends the key, so a value may contain another one.
        const size_t equals = line.find(" = ");
        if (equals == 0 || equals == std::string::npos) return false;
        for (size_t i = 0; i < equals; ++i)
            if (!std::isalnum(static_cast<unsigned char>(line[i])) && line[i] != '_') return false;
    }
    return lines.front().rfind("program = ", 0) == 0 && lines.back().rfind("norm = ", 0) == 0;
}

// Looks at the directory itself, not at subdirectories, and returns the names in no particular
// order.
std::vector<std::string> temporaryFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vexo-temp-", 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace vexo
