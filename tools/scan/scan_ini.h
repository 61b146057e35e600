#pragma once
// The INI file of a run as vexo reads it: 16 key/value pairs, by name when
// the keys are the known ones each once, by place otherwise. Values are kept as their original text so that a
// rewritten file changes only the values the scan sets.
#include <filesystem>
#include <string>
#include <vector>

namespace scan {

enum IniPair {
    iniInputFile = 0,
    iniTempGrFile,
    iniDR,
    iniRmax,
    iniLambda,
    iniMiu,
    iniGamma,
    iniDelta,
    iniKappa,
    iniNMCS,
    iniDGStart,
    iniPowR,
    iniPowS,
    iniKeyToUseConstrain,
    iniRdown,
    iniRo0,
    iniPairCount
};

struct Ini {
    std::vector<std::string> keys;    // iniPairCount entries
    std::vector<std::string> values;  // iniPairCount entries
};

// Throws std::runtime_error naming the file when it cannot be read or holds
// fewer than 16 pairs.
Ini readIni(const std::filesystem::path& path);

// Writes the pairs in the layout of vexo's sample INI file.
void writeIni(const std::filesystem::path& path, const Ini& ini);

// An integer value as vexo reads it: decimal digits after an optional sign.
// Throws std::runtime_error naming the key otherwise.
long long iniInteger(const Ini& ini, IniPair pair);

// A numeric value; throws std::runtime_error naming the key when it is not one.

double iniNumber(const Ini& ini, IniPair pair);

// The form in which the scan writes a weight, and so the value it runs with.
std::string weightText(double weight);

}  // namespace scan
