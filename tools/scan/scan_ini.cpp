/*
 * Holds a run's INI file as texts placed by IniPair and turns a value into a number only when
 * asked, so that a value nobody sets is written back as it was read. readIni puts the pairs in
 * their places, and writeIni expects all of them there.
 */
#include "scan_ini.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "files/ini_layout.h"
#include "text_files.h"

namespace scan {

Ini readIni(const std::filesystem::path& path) {
    std::vector<std::string> tokens = readTokens(path);
    // Tokens beyond the 16 pairs are ignored.
    if (tokens.size() < 2 * iniPairCount) throw std::runtime_error(path.string() + ": fewer than 16 key/value pairs");
    std::vector<std::string> keys;
    for (int i = 0; i < iniPairCount; ++i) keys.push_back(tokens[2 * i]);
    // Each value where vexo takes it: by name when the keys are the known
    // ones in another order.
    const std::array<int, vexo::INI_PAIR_COUNT> fields = vexo::iniFieldsOfKeys(keys);
    Ini ini;
    ini.keys.resize(iniPairCount);
    ini.values.resize(iniPairCount);
    for (int i = 0; i < iniPairCount; ++i) {
        ini.keys[fields[i]] = tokens[2 * i];
        ini.values[fields[i]] = tokens[2 * i + 1];
    }
    return ini;
}

void writeIni(const std::filesystem::path& path, const Ini& ini) {
    vexo::IniTexts keys, values;
    std::copy(ini.keys.begin(), ini.keys.end(), keys.begin());
    std::copy(ini.values.begin(), ini.values.end(), values.begin());
    replaceTextFile(path, vexo::iniInSampleLayout(values, keys));
}

double iniNumber(const Ini& ini, IniPair pair) {
    const std::string& text = ini.values[pair];
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "0.1x" is refused and not read as 0.1.
    if (text.empty() || *end != '\0')
        throw std::runtime_error("INI value of " + ini.keys[pair] + " is not a number: " + text);
    return value;
}

long long iniInteger(const Ini& ini, IniPair pair) {
    const std::string& text = ini.values[pair];
    const std::size_t digits = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    const bool decimal = text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
    // vexo reads integers so too, leading zeros as decimal; 0x10 or 2e5 it refuses.
    if (!decimal || text.size() - digits > 18)
        throw std::runtime_error("INI value of " + ini.keys[pair] + " is not a decimal integer: " + text);
    // At most 18 digits get here, which a long long holds, so stoll cannot overflow.
    return std::stoll(text);
}

std::string weightText(double weight) {
    char buffer[32];
    // Six significant digits: 0.12345678 becomes 0.123457, and the run uses that rounded value.
    std::snprintf(buffer, sizeof buffer, "%.6g", weight);
    return buffer;
}

}  // namespace scan
