/*
 * Keeps the sample file's keys, values and grouping in parallel tables, where one index means the
 * same pair throughout. A reader turns key texts into a map from place to field through
 * iniFieldsOfKeys; a writer walks the tables in order in iniInSampleLayout. Reordering one table
 * alone would pair keys with wrong values.
 */
#include "files/ini_layout.h"

#include <algorithm>

namespace vexo {

const IniTexts INI_KEYS = {"Name_of_input_file",
                           "Name_of_temp_GR_file",
                           "dR",
                           "Rmax",
                           "lambda",
                           "miu",
                           "gamma",
                           "delta",
                           "kappa",
                           "NMCS",
                           "dG_start",
                           "powR",
                           "powS",
                           "Key_to_use_constrain",
                           "Rdown",
                           "ro0"};

const IniTexts SAMPLE_INI_VALUES = {"vexo.iff", "vexo.gr", "0.05", "20", "10", "1", "1",   "1",
                                    "1000",     "500000",  "0.05", "0",  "2",  "0", "1.5", "0.02255"};

namespace {

// The pairs after which the sample file has an empty line.
constexpr bool EMPTY_LINE_AFTER[INI_PAIR_COUNT] = {true, true, false, true, false, false, false, true,
                                                   true, true, false, true, true,  true,  false, false};

}  // namespace

int iniKeyIndex(const std::string& key) {
    const auto known = std::find(INI_KEYS.begin(), INI_KEYS.end(), key);
    return known == INI_KEYS.end() ? -1 : static_cast<int>(known - INI_KEYS.begin());
}

std::array<int, INI_PAIR_COUNT> iniFieldsOfKeys(const std::vector<std::string>& keys) {
    std::array<int, INI_PAIR_COUNT> fields{};
    for (int place = 0; place < INI_PAIR_COUNT; ++place) fields[place] = place;
    if (keys.size() != INI_PAIR_COUNT) return fields;
    // Filled apart from fields, so that a key refused late, say the 15th, still returns the plain
    // by-place map and never a mixture.
    std::array<int, INI_PAIR_COUNT> byName{};
    std::array<bool, INI_PAIR_COUNT> seen{};
    for (int place = 0; place < INI_PAIR_COUNT; ++place) {
        const int field = iniKeyIndex(keys[place]);
        // With exactly 16 keys, none unknown or repeated, each field is hit once. A file that
        // begins with "dR" gets byName[0] = 2.
        if (field < 0 || seen[field]) return fields;
        seen[field] = true;
        byName[place] = field;
    }
    return byName;
}

std::string iniInSampleLayout(const IniTexts& values, const IniTexts& keys) {
    std::string text;
    for (int i = 0; i < INI_PAIR_COUNT; ++i) {
        text += keys[i];
        // "dG_start" has eight letters and gets two blanks, "Key_to_use_constrain" gets four. The
        // length test also keeps the unsigned 10 - size from wrapping.
        text += std::string(keys[i].size() <= 8 ? 10 - keys[i].size() : 4, ' ');
        text += values[i];
        if (i + 1 < INI_PAIR_COUNT) text += EMPTY_LINE_AFTER[i] ? "\n\n" : "\n";
    }
    return text;
}

}  // namespace vexo
