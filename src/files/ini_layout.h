#pragma once
// The pairs of an INI file and the layout of the sample file, shared by vexo
// and the companion tools that write INI files for it.

#include <array>
#include <string>

namespace vexo {

constexpr int INI_PAIR_COUNT = 16;
using IniTexts = std::array<std::string, INI_PAIR_COUNT>;

// The keys in their order. vexo reads the values by these names when a
// file holds each once, by place otherwise.
extern const IniTexts INI_KEYS;
// The values of the sample file.
extern const IniTexts SAMPLE_INI_VALUES;

// The pairs in the sample file's layout: a key of up to eight letters padded
// to ten columns, a longer one followed by four blanks, the groups parted by
// empty lines, and no line end after the last value.
std::string iniInSampleLayout(const IniTexts& values, const IniTexts& keys = INI_KEYS);

}  // namespace vexo
