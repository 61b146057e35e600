#pragma once
// The pairs of an INI file and the layout of the sample file, shared by vexo
// and the companion tools that write INI files for it.

#include <array>
#include <string>
#include <vector>

namespace vexo {

constexpr int INI_PAIR_COUNT = 16;
using IniTexts = std::array<std::string, INI_PAIR_COUNT>;

// The keys in their order. vexo reads the values by these names when a
// file holds each once, by place otherwise.
extern const IniTexts INI_KEYS;
// The values of the sample file.
extern const IniTexts SAMPLE_INI_VALUES;

// The index of key in INI_KEYS, or -1 for a key that is none of them.
int iniKeyIndex(const std::string& key);

// The field, as an index into INI_KEYS, that the value at each place of a
// file sets: by name when `keys` are the 16 known ones, each once, in any
// order; by place otherwise, fewer than 16 keys included. vexo and every tool
// that reads an INI file for it take the values so.
std::array<int, INI_PAIR_COUNT> iniFieldsOfKeys(const std::vector<std::string>& keys);

// The pairs in the sample file's layout: a key of up to eight letters padded
// to ten columns, a longer one followed by four blanks, the groups parted by
// empty lines, and no line end after the last value.
std::string iniInSampleLayout(const IniTexts& values, const IniTexts& keys = INI_KEYS);

}  // namespace vexo
