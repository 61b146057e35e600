#include "files/ini_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "files/ini_layout.h"
#include "files/number_format.h"
#include "files/replacing_file.h"
#include "files/token_reader.h"
#include "model/r_grid.h"

namespace vexo {

namespace {

using IniField = std::variant<std::string Settings::*, double Settings::*, int32_t Settings::*>;

// The fields that the pairs set, in the order of INI_KEYS.
const IniField INI_FIELDS[INI_PAIR_COUNT] = {
    &Settings::Name_of_input_file,
    &Settings::Name_of_temp_GR_file,
    &Settings::dR,
    &Settings::Rmax,
    &Settings::lambda,
    &Settings::miu,
    &Settings::gamma,
    &Settings::delta,
    &Settings::kappa,
    &Settings::NMCS,
    &Settings::dG_start,
    &Settings::powR,
    &Settings::powS,
    &Settings::Key_to_use_constrain,
    &Settings::Rdown,
    &Settings::ro0,
};

constexpr int DR_PAIR = 2;
constexpr int RMAX_PAIR = 3;

// A token of the file and the line it begins on.
struct IniToken {
    std::string text;
    int line = 0;
};

// The pairs as words, before any value is read as a number: which field a
// value sets, and so its type, follows from all 16 keys.
struct IniWords {
    std::vector<IniToken> keys;        // a key without its value included
    std::vector<IniToken> values;      // the values of whole pairs
    ReadStatus stop = ReadStatus::ok;  // how the reading of the words ended early
    std::string failure;               // the reader's text when it failed
};

IniWords readWords(TokenReader& in) {
    IniWords words;
    for (int index = 0; index < INI_PAIR_COUNT; ++index) {
        IniToken key;
        if (in.read(key.text) != ReadStatus::ok) break;
        key.line = in.tokenLine();
        words.keys.push_back(std::move(key));
        IniToken value;
        if (in.read(value.text) != ReadStatus::ok) break;
        value.line = in.tokenLine();
        words.values.push_back(std::move(value));
    }
    words.stop = in.status();
    if (words.stop == ReadStatus::failed) words.failure = in.failureText();
    return words;
}

// The pair that sets field `field`, at place `place` of the file.
std::string pairName(int place, int field) {
    return "pair " + std::to_string(place + 1) + " `" + INI_KEYS[field] + "`";
}

// By position, a key that is not the sample's there is most often a
// deleted or doubled line.
std::string keyWarning(const char* fileName, int place, const std::string& key) {
    return std::string("ini file ") + fileName + ": " + pairName(place, place) + " has the key `" + key +
           "`; the value is read as `" + INI_KEYS[place] + "` by its place";
}

Report iniRefusal(const char* fileName, const std::string& reason) {
    return refusalOf({std::string("The INI file ") + fileName + " cannot be used: " + reason + " !", ""});
}

// A known key twice would set its field twice and leave another unset,
// whichever way the pairs are read.
Report repeatedKeyRefusal(const char* fileName, const std::vector<IniToken>& keys) {
    for (std::size_t second = 1; second < keys.size(); ++second) {
        if (iniKeyIndex(keys[second].text) < 0) continue;
        for (std::size_t first = 0; first < second; ++first)
            if (keys[first].text == keys[second].text)
                return iniRefusal(fileName, "the key `" + keys[second].text + "` is on line " +
                                                std::to_string(keys[first].line) + " and again on line " +
                                                std::to_string(keys[second].line));
    }
    return {};
}

// The refusal of a file that ends, or holds a token that cannot be read,
// before its 16 pairs are whole.
Report earlyEndRefusal(const char* fileName, const IniWords& words) {
    const int place = static_cast<int>(words.values.size());
    if (words.stop == ReadStatus::failed) return iniRefusal(fileName, pairName(place, place) + ": " + words.failure);
    if (words.keys.size() == words.values.size())
        return iniRefusal(fileName,
                          "it ends after pair " + std::to_string(place) + " of " + std::to_string(INI_PAIR_COUNT));
    return iniRefusal(fileName, "it ends before the value of " + pairName(place, place));
}

}  // namespace

Reading<Settings> readIni(const char* fileName) {
    TokenReader in;
    if (!in.open(fileName))
        return {{},
                refusalOf({std::string("Could not find ini file: ") + fileName},
                          std::string("ini file ") + fileName + " cannot be opened: " + in.openFailureText())};
    const IniWords words = readWords(in);
    Reading<Settings> reading{{}, repeatedKeyRefusal(fileName, words.keys)};
    Report& report = reading.report;
    if (report.refused()) return reading;
    // Only whole pairs can be read by name.
    std::vector<std::string> keys;
    for (std::size_t place = 0; place < words.values.size(); ++place) keys.push_back(words.keys[place].text);
    const std::array<int, INI_PAIR_COUNT> fields = iniFieldsOfKeys(keys);
    if (!std::is_sorted(fields.begin(), fields.end()))
        report.details.push_back(std::string("ini file ") + fileName +
                                 ": its keys are the known ones in another order; each value is read by its key");
    bool dRRead = false;
    bool RmaxRead = false;
    for (std::size_t place = 0; place < words.keys.size(); ++place) {
        const int at = static_cast<int>(place);
        const int field = fields[at];
        // By name, every key is its field's.
        if (words.keys[place].text != INI_KEYS[field])
            report.details.push_back(keyWarning(fileName, at, words.keys[place].text));
        if (place == words.values.size()) break;
        TokenReader value;
        value.openToken(words.values[place].text, words.values[place].line);
        std::visit([&value, &reading](auto member) { value.readWhole(reading.value.*member); }, INI_FIELDS[field]);
        if (value.status() != ReadStatus::ok) {
            report.add(iniRefusal(fileName, pairName(at, field) + ": " + value.failureText()));
            return reading;
        }
        dRRead = dRRead || field == DR_PAIR;
        RmaxRead = RmaxRead || field == RMAX_PAIR;
        // As soon as both are known, as the grid bounds the arrays.
        if (dRRead && RmaxRead && (field == DR_PAIR || field == RMAX_PAIR) && !rGridOfSettings(reading.value)) {
            report.add(refusalOf({"Too much points for G(R) !", "", "Adjust Rmax or dR in the INI file."}));
            return reading;
        }
    }
    if (words.values.size() < INI_PAIR_COUNT) {
        report.add(earlyEndRefusal(fileName, words));
        return reading;
    }
    return reading;
}

Settings sampleIniSettings() {
    Settings settings;
    for (int field = 0; field < INI_PAIR_COUNT; ++field) {
        TokenReader value;
        value.openToken(SAMPLE_INI_VALUES[field], 0);
        std::visit([&value, &settings](auto member) { value.readWhole(settings.*member); }, INI_FIELDS[field]);
    }
    return settings;
}

namespace {

// A name is one token of the file: one that is empty or holds white space
// would be read back as another.
bool readableName(const std::string& name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

Report writeIni(const char* fileName, const Settings& settings) {
    for (const std::string* name : {&settings.Name_of_input_file, &settings.Name_of_temp_GR_file})
        if (!readableName(*name))
            return refusalOf({std::string("The INI file ") + fileName + " cannot be written: the file name \"" + *name +
                                  "\" is empty or holds white space, which an INI file cannot hold !",
                              ""});
    const std::string text = iniInSampleLayout(iniValueTexts(settings));
    return writeFileReplacing(fileName, [&text](FILE* out) { std::fputs(text.c_str(), out); });
}

IniTexts iniValueTexts(const Settings& settings) {
    IniTexts values;
    for (int field = 0; field < INI_PAIR_COUNT; ++field) {
        std::visit(
            [&values, &settings, field](auto member) {
                const auto& value = settings.*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::string>)
                    values[field] = value;
                else if constexpr (std::is_same_v<Value, double>)
                    values[field] = roundTripText(value);
                else
                    values[field] = std::to_string(value);
            },
            INI_FIELDS[field]);
    }
    return values;
}

Report writeSampleIni(const char* fileName) {
    return writeFileReplacing(fileName,
                              [](FILE* out) { std::fputs(iniInSampleLayout(SAMPLE_INI_VALUES).c_str(), out); });
}

}  // namespace vexo
