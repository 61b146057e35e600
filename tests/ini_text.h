#pragma once
// INI files for tests: the sample values with some changed by key, in the
// sample file's layout.

#include <map>
#include <string>

#include "files/ini_layout.h"

namespace vexo {

using IniChanges = std::map<std::string, std::string>;

// `defaults` first, then `changes`, over the sample values.
inline std::string iniWith(const IniChanges& defaults, const IniChanges& changes) {
    IniTexts values = SAMPLE_INI_VALUES;
    for (const IniChanges* layer : {&defaults, &changes})
        for (int i = 0; i < INI_PAIR_COUNT; ++i) {
            const auto change = layer->find(INI_KEYS[i]);
            if (change != layer->end()) values[i] = change->second;
        }
    return iniInSampleLayout(values);
}

}  // namespace vexo
