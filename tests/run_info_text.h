#pragma once
// run-info.txt as the tests compare it: its date and version values masked,
// since they change with the clock and the release, not with the results.
#include <sstream>
#include <string>

namespace vexo {

inline constexpr const char runInfoFile[] = "run-info.txt";

// Each masked line keeps its key, so that a line lost or renamed still shows.
inline std::string maskedRunInfo(const std::string& text) {
    std::istringstream lines(text);
    std::string masked;
    for (std::string line; std::getline(lines, line);) {
        for (const char* key : {"date", "version"})
            if (line.rfind(std::string(key) + " = ", 0) == 0) line = std::string(key) + " = *";
        masked += line + "\n";
    }
    return masked;
}

}  // namespace vexo
