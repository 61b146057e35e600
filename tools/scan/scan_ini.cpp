#include "scan_ini.h"

#include "text_files.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace scan {

Ini readIni(const std::filesystem::path& path) {
    std::vector<std::string> tokens = readTokens(path);
    if (tokens.size() < 2 * iniPairCount)
        throw std::runtime_error(path.string() + ": fewer than 16 key/value pairs");
    Ini ini;
    for (int i = 0; i < iniPairCount; ++i) {
        ini.keys.push_back(tokens[2 * i]);
        ini.values.push_back(tokens[2 * i + 1]);
    }
    return ini;
}

void writeIni(const std::filesystem::path& path, const Ini& ini) {
    // Empty lines after these pairs, as in the sample file.
    static const bool blankAfter[iniPairCount] = {true, true, false, true, false, false, false, true,
                                                  true, true, false, true, true,  true,  false, false};
    std::string text;
    for (int i = 0; i < iniPairCount; ++i) {
        const std::string& key = ini.keys[i];
        std::string gap = key.size() <= 8 ? std::string(10 - key.size(), ' ') : std::string(4, ' ');
        text += key + gap + ini.values[i];
        if (i + 1 < iniPairCount) text += blankAfter[i] ? "\n\n" : "\n";
    }
    writeTextFile(path, text);
}

double iniNumber(const Ini& ini, IniPair pair) {
    const std::string& text = ini.values[pair];
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        throw std::runtime_error("INI value of " + ini.keys[pair] + " is not a number: " + text);
    return value;
}

std::string weightText(double weight) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", weight);
    return buffer;
}

} // namespace scan
