#include "files/ini_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "files/files_test_support.h"
#include "files/ini_layout.h"
#include "model/model_state.h"
#include "model/r_grid.h"
#include "test_calculation.h"

namespace vexo {

namespace {

// The settings land in the test's calculation, where the tests look.
Report readIniIntoCalc(const char* fileName) {
    Reading<Settings> reading = readIni(fileName);
    calc.settings = reading.value;
    return reading.report;
}

using IniFileTest = FilesTest;

const char* writeAndName(const char* name, const std::string& contents) {
    writeFile(name, contents);
    return name;
}

const char SAMPLE_INI[] =
    "Name_of_input_file    vexo.iff\n"
    "\n"
    "Name_of_temp_GR_file    vexo.gr\n"
    "\n"
    "dR        0.05\n"
    "Rmax      20\n"
    "\n"
    "lambda    10\n"
    "miu       1\n"
    "gamma     1\n"
    "delta     1\n"
    "\n"
    "kappa     1000\n"
    "\n"
    "NMCS      500000\n"
    "\n"
    "dG_start  0.05\n"
    "powR      0\n"
    "\n"
    "powS      2\n"
    "\n"
    "Key_to_use_constrain    0\n"
    "\n"
    "Rdown     1.5\n"
    "ro0       0.02255";

using Pairs = std::vector<std::pair<std::string, std::string>>;

const Pairs SAMPLE_PAIRS = {
    {"Name_of_input_file", "vexo.iff"},
    {"Name_of_temp_GR_file", "vexo.gr"},
    {"dR", "0.05"},
    {"Rmax", "20"},
    {"lambda", "10"},
    {"miu", "1"},
    {"gamma", "1"},
    {"delta", "1"},
    {"kappa", "1000"},
    {"NMCS", "500000"},
    {"dG_start", "0.05"},
    {"powR", "0"},
    {"powS", "2"},
    {"Key_to_use_constrain", "0"},
    {"Rdown", "1.5"},
    {"ro0", "0.02255"},
};

// The sample pairs, one a line, with some values replaced (by pair number
// from 1) and only the first `count` pairs.
std::string iniWith(const std::vector<std::pair<int, std::string>>& values, std::size_t count = 16) {
    Pairs pairs = SAMPLE_PAIRS;
    for (const auto& [number, value] : values) pairs[number - 1].second = value;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += pairs[i].first + " " + pairs[i].second + "\n";
    return text;
}

void expectSampleValues() {
    EXPECT_EQ(calc.settings.Name_of_input_file, "vexo.iff");
    EXPECT_EQ(calc.settings.Name_of_temp_GR_file, "vexo.gr");
    EXPECT_EQ(calc.settings.dR, 0.05);
    EXPECT_EQ(calc.settings.Rmax, 20);
    EXPECT_EQ(calc.settings.lambda, 10);
    EXPECT_EQ(calc.settings.miu, 1);
    EXPECT_EQ(calc.settings.gamma, 1);
    EXPECT_EQ(calc.settings.delta, 1);
    EXPECT_EQ(calc.settings.kappa, 1000);
    EXPECT_EQ(calc.settings.NMCS, 500000);
    EXPECT_EQ(calc.settings.dG_start, 0.05);
    EXPECT_EQ(calc.settings.powR, 0);
    EXPECT_EQ(calc.settings.powS, 2);
    EXPECT_EQ(calc.settings.Key_to_use_constrain, 0);
    EXPECT_EQ(calc.settings.Rdown, 1.5);
    EXPECT_EQ(calc.settings.ro0, 0.02255);
    EXPECT_EQ(rGridOfSettings(calc.settings)->nG, 400);
}

TEST_F(IniFileTest, WritesTheSampleFileOverAnOldOne) {
    writeFile("vexo.ini", "an old file, longer than nothing\n");
    EXPECT_EQ(consoleOf(writeSampleIni("vexo.ini"), "^$"), "");
    EXPECT_EQ(readFile("vexo.ini"), SAMPLE_INI);
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"vexo.ini"}));
}

TEST_F(IniFileTest, ReadsTheSampleFileBack) {
    writeFile("vexo.ini", SAMPLE_INI);
    readIniIntoCalc("vexo.ini");
    expectSampleValues();
}

TEST_F(IniFileTest, LayoutAndKeysCarryNoMeaning) {
    auto joined = [](const std::string& separator, bool renameKeys) {
        std::string text;
        int number = 0;
        for (const auto& [key, value] : SAMPLE_PAIRS) {
            text += (renameKeys ? "k" + std::to_string(++number) : key) + separator + value + separator;
        }
        return text;
    };
    const std::string layouts[] = {
        joined(" ", false),                                 // all 32 tokens on one line
        joined("\n", false),                                // each on its own line
        joined("\r\n\t\r\n", false),                        // CRLF, tabs and empty lines
        joined("\f\v", true),                               // misspelt keys
        iniWith({}).replace(0, 18, std::string(500, 'K')),  // a key of any length
    };
    for (const std::string& layout : layouts) {
        resetCalculation();
        writeFile("layout.ini", layout);
        readIniIntoCalc("layout.ini");
        expectSampleValues();
    }
}

// Leading zeros pad a column; they never make octal.
TEST_F(IniFileTest, TakesIntegersAsDecimalWhateverTheirLeadingZeros) {
    const std::pair<const char*, int32_t> cases[] = {
        {"0020000", 20000}, {"010", 10}, {"-02147483647", -2147483647}, {"+42", 42}, {"00", 0}};
    for (const auto& [text, value] : cases) {
        resetCalculation();
        writeFile("int.ini", iniWith({{10, text}, {14, text}}));
        EXPECT_FALSE(readIniIntoCalc("int.ini").refused()) << text;
        EXPECT_EQ(calc.settings.NMCS, value) << text;
        EXPECT_EQ(calc.settings.Key_to_use_constrain, value) << text;
        EXPECT_EQ(calc.settings.ro0, 0.02255);
    }
}

TEST_F(IniFileTest, KeepsFileNamesOfAnyLength) {
    const std::string inputName(300, 'i');
    const std::string tempName = "dir/" + std::string(200, 't') + ".gr";
    writeFile("names.ini", iniWith({{1, inputName}, {2, tempName}}));
    readIniIntoCalc("names.ini");
    EXPECT_EQ(calc.settings.Name_of_input_file, inputName);
    EXPECT_EQ(calc.settings.Name_of_temp_GR_file, tempName);
}

TEST_F(IniFileTest, TakesEveryRGridBelowTheBound) {
    struct GridCase {
        const char* dR;
        const char* Rmax;
        int32_t nG;
    };
    const GridCase cases[] = {
        {"0.05", "749.95", 14999},                  // the largest grid
        {"0.05", "-20", -400},     {"0", "0", -1},  // 0/0 has no integer value: the run refuses it
        {"1e-300", "-1e300", -1},  {"-0.05", "-20", 400},
    };
    for (const GridCase& c : cases) {
        resetCalculation();
        writeFile("grid.ini", iniWith({{3, c.dR}, {4, c.Rmax}}));
        readIniIntoCalc("grid.ini");
        EXPECT_EQ(rGridOfSettings(calc.settings)->nG, c.nG) << c.dR << " " << c.Rmax;
        EXPECT_EQ(calc.settings.ro0, 0.02255);
    }
}

TEST_F(IniFileTest, RefusesAnRGridOf15000PointsOrMore) {
    const std::pair<const char*, const char*> grids[] = {{"0.05", "750"}, {"0", "20"}, {"1e-300", "1e300"}};
    for (const auto& [dR, Rmax] : grids) {
        writeFile("grid.ini", iniWith({{3, dR}, {4, Rmax}}));
        EXPECT_EQ(consoleOf(readIniIntoCalc("grid.ini")),
                  "Too much points for G(R) !\n\nAdjust Rmax or dR in the INI file.\n")
            << dR << " " << Rmax;
    }
}

// Scripts read the message on standard output; the reason is a detail.
TEST_F(IniFileTest, RefusesAFileThatCannotBeOpenedAndSaysWhy) {
    std::filesystem::create_directory("folder.ini");
    writeFile("plain", "");
    const std::pair<const char*, const char*> cases[] = {
        {"absent.ini", "No such file or directory"},
        {"folder.ini", "a directory"},
        {"plain/run.ini", "Not a directory"},
    };
    for (const auto& [name, reason] : cases) {
        EXPECT_EQ(consoleOf(readIniIntoCalc(name),
                            std::string("^vexo: ini file ") + name + " cannot be opened: " + reason + "\n$"),
                  std::string("Could not find ini file: ") + name + "\n");
    }
    writeFile("run.ini", iniWith({}));
    EXPECT_EQ(consoleOf(withNoFreeDescriptor([] { return readIniIntoCalc("run.ini"); }),
                        "^vexo: ini file run.ini cannot be opened: Too many open files\n$"),
              "Could not find ini file: run.ini\n");
    // Root passes permission bits, so only another user meets this.
    if (geteuid() != 0) {
        std::filesystem::permissions("run.ini", std::filesystem::perms::none);
        EXPECT_EQ(
            consoleOf(readIniIntoCalc("run.ini"), "^vexo: ini file run.ini cannot be opened: Permission denied\n$"),
            "Could not find ini file: run.ini\n");
    }
}

// A value that cannot be read, or a file that ends early, would leave every
// later value 0 and run with them: refused, naming where.
TEST_F(IniFileTest, RefusesAValueThatCannotBeReadAndAFileThatEndsEarly) {
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {iniWith({}, 7), "it ends after pair 7 of 16"},
        {iniWith({}, 15) + "ro0\n", "it ends before the value of pair 16 `ro0`"},
        {iniWith({{9, "abc"}}), "pair 9 `kappa`: line 9 holds \"abc\", not a number"},
        {iniWith({{3, "x0.05"}}), "pair 3 `dR`: line 3 holds \"x0.05\", not a number"},
        // A number must be its whole token: "2e5" is no integer, and "1,5"
        // no decimal number.
        {iniWith({{10, "2e5"}}), "pair 10 `NMCS`: line 10 holds \"2e5\", not an integer"},
        {iniWith({{10, "0x10"}}), "pair 10 `NMCS`: line 10 holds \"0x10\", not an integer"},
        {iniWith({{14, "1.5"}}), "pair 14 `Key_to_use_constrain`: line 14 holds \"1.5\", not an integer"},
        {iniWith({{10, "4294967296"}}), "pair 10 `NMCS`: line 10 holds \"4294967296\", a number out of range"},
        {iniWith({{5, "1,5"}}), "pair 5 `lambda`: line 5 holds \"1,5\", not a number"},
        {iniWith({{16, "0.02255x"}}), "pair 16 `ro0`: line 16 holds \"0.02255x\", not a number"},
    };
    for (const auto& c : cases) {
        resetCalculation();
        writeFile("bad.ini", c.text);
        EXPECT_EQ(consoleOf(readIniIntoCalc("bad.ini")),
                  std::string("The INI file bad.ini cannot be used: ") + c.reason + " !\n\n");
    }
}

// The order decides what a value sets; a key that is not the sample's
// there is said, since it is most often a deleted or doubled line.
TEST_F(IniFileTest, WarnsOfAKeyThatIsNotTheSamplesAtItsPlace) {
    writeFile("keys.ini", iniWith({}).replace(0, 18, "input"));
    const Report report = readIniIntoCalc("keys.ini");
    EXPECT_FALSE(report.refused());
    EXPECT_EQ(report.details, std::vector<std::string>{"ini file keys.ini: pair 1 `Name_of_input_file` has the key "
                                                       "`input`; the value is read as `Name_of_input_file` by its "
                                                       "place"});
    expectSampleValues();
    writeFile("keys.ini", iniWith({}));
    EXPECT_TRUE(readIniIntoCalc("keys.ini").details.empty());
}

// The sample pairs in the order of `order` (pair numbers from 1), one a
// line.
std::string pairsInOrder(const std::vector<int>& order, const Pairs& pairs = SAMPLE_PAIRS) {
    std::string text;
    for (int number : order) text += pairs[number - 1].first + " " + pairs[number - 1].second + "\n";
    return text;
}

const std::vector<int> REVERSED = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// The rule that vexo and the tools share: by name only for the 16 known
// keys, each once.
TEST_F(IniFileTest, TakesTheFieldsByNameOnlyForTheSixteenKnownKeys) {
    const std::vector<std::string> known(INI_KEYS.begin(), INI_KEYS.end());
    std::array<int, INI_PAIR_COUNT> inOrder{};
    for (int i = 0; i < INI_PAIR_COUNT; ++i) inOrder[i] = i;
    std::vector<std::string> reversed(known.rbegin(), known.rend());
    std::array<int, INI_PAIR_COUNT> reversedFields{};
    for (int i = 0; i < INI_PAIR_COUNT; ++i) reversedFields[i] = INI_PAIR_COUNT - 1 - i;
    EXPECT_EQ(iniFieldsOfKeys(known), inOrder);
    EXPECT_EQ(iniFieldsOfKeys(reversed), reversedFields);
    std::vector<std::string> twice = reversed;
    twice[0] = twice[1];
    std::vector<std::string> unknown = reversed;
    unknown[15] = "input";
    for (const auto& keys : {twice, unknown, std::vector<std::string>(reversed.begin(), reversed.end() - 1)})
        EXPECT_EQ(iniFieldsOfKeys(keys), inOrder);
}

// The 16 known keys in another order: each value goes to its key, with a
// note, and the value's type is its key's.
TEST_F(IniFileTest, ReadsTheKnownKeysInAnyOrderByName) {
    const std::vector<int> orders[] = {
        REVERSED,
        {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
        {16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    };
    for (const std::vector<int>& order : orders) {
        resetCalculation();
        writeFile("order.ini", pairsInOrder(order));
        EXPECT_EQ(consoleOf(readIniIntoCalc("order.ini"),
                            "^vexo: ini file order.ini: its keys are the known ones in another "
                            "order; each value is read by its key\n$"),
                  "");
        expectSampleValues();
    }
    Pairs bad = SAMPLE_PAIRS;
    bad[9].second = "2.5";  // NMCS, now on line 7
    writeFile("order.ini", pairsInOrder(REVERSED, bad));
    EXPECT_EQ(consoleOf(readIniIntoCalc("order.ini")),
              "The INI file order.ini cannot be used: pair 7 `NMCS`: line 7 holds \"2.5\", not an integer !\n\n");
    // The grid is tested once dR and Rmax are both read, wherever they are.
    bad = SAMPLE_PAIRS;
    bad[2].second = "0.001";
    bad[13].second = "x";
    writeFile("order.ini", pairsInOrder(REVERSED, bad));
    EXPECT_EQ(consoleOf(readIniIntoCalc("order.ini")),
              "The INI file order.ini cannot be used: pair 3 `Key_to_use_constrain`: "
              "line 3 holds \"x\", not an integer !\n\n");
    bad[13].second = "0";
    writeFile("order.ini", pairsInOrder(REVERSED, bad));
    EXPECT_EQ(consoleOf(readIniIntoCalc("order.ini")),
              "Too much points for G(R) !\n\nAdjust Rmax or dR in the INI file.\n");
}

// A known key twice sets one field twice and leaves another unset, read by
// name or by place: refused, naming both lines.
TEST_F(IniFileTest, RefusesAKnownKeyTwice) {
    Pairs doubled = SAMPLE_PAIRS;
    doubled[5].first = "lambda";  // miu's line says lambda again
    Pairs unknownToo = doubled;
    unknownToo[0].first = "input";
    Pairs early = SAMPLE_PAIRS;
    early[14].first = "NMCS";
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {pairsInOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, doubled),
         "the key `lambda` is on line 5 and again on line 6"},
        {pairsInOrder(REVERSED, unknownToo), "the key `lambda` is on line 11 and again on line 12"},
        {pairsInOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, early),
         "the key `NMCS` is on line 10 and again on line 15"},
        {iniWith({}, 15) + "NMCS", "the key `NMCS` is on line 10 and again on line 16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(consoleOf(readIniIntoCalc(writeAndName("twice.ini", c.text)), "^$"),
                  std::string("The INI file twice.ini cannot be used: ") + c.reason + " !\n\n");
    }
    // An unknown key twice is read by place, as any unknown key.
    Pairs unknownTwice = SAMPLE_PAIRS;
    unknownTwice[4].first = "weight";
    unknownTwice[5].first = "weight";
    writeFile("twice.ini", pairsInOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, unknownTwice));
    EXPECT_EQ(readIniIntoCalc("twice.ini").details.size(), 2u);
    expectSampleValues();
}

// When not every key is a known one, the place decides, as always, and
// each key that is not the sample's there is named: a known key out of
// its place as well, since its value goes to the place's field.
TEST_F(IniFileTest, ReadsByPlaceWhenAKeyIsNotAKnownOne) {
    Pairs pairs = SAMPLE_PAIRS;
    std::swap(pairs[4], pairs[5]);  // miu before lambda
    pairs[15].first = "density";
    writeFile("place.ini", pairsInOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, pairs));
    const Report report = readIniIntoCalc("place.ini");
    EXPECT_FALSE(report.refused());
    EXPECT_EQ(report.details,
              (std::vector<std::string>{
                  "ini file place.ini: pair 5 `lambda` has the key `miu`; the value is read as `lambda` by its place",
                  "ini file place.ini: pair 6 `miu` has the key `lambda`; the value is read as `miu` by its place",
                  "ini file place.ini: pair 16 `ro0` has the key `density`; the value is read as `ro0` by its "
                  "place"}));
    EXPECT_EQ(calc.settings.lambda, 1);
    EXPECT_EQ(calc.settings.miu, 10);
    EXPECT_EQ(calc.settings.ro0, 0.02255);
    // Fewer than 16 pairs are never read by name.
    writeFile("place.ini", pairsInOrder({2, 1, 3}));
    const Report early = readIniIntoCalc("place.ini");
    EXPECT_EQ(early.details.size(), 2u);
    EXPECT_EQ(consoleOf(early), "The INI file place.ini cannot be used: it ends after pair 3 of 16 !\n\n");
}

// What a script writes, vexo reads back to the same values, names of any
// length and numbers whatever their digits included.
TEST_F(IniFileTest, WrittenSettingsReadBackToTheSameValues) {
    Settings written = sampleIniSettings();
    written.Name_of_input_file = std::string(300, 'd') + ".iff";
    written.lambda = 0.1 + 0.2;
    written.ro0 = 1e-300;
    written.Rdown = -0.05;
    written.NMCS = 7;
    written.Key_to_use_constrain = 1;
    ASSERT_TRUE(writeIni("written.ini", written).details.empty());
    const Reading<Settings> read = readIni("written.ini");
    ASSERT_FALSE(read.report.refused());
    EXPECT_TRUE(read.report.details.empty());
    EXPECT_EQ(read.value.Name_of_input_file, written.Name_of_input_file);
    EXPECT_EQ(read.value.lambda, written.lambda);
    EXPECT_EQ(read.value.ro0, written.ro0);
    EXPECT_EQ(read.value.Rdown, written.Rdown);
    EXPECT_EQ(read.value.NMCS, 7);
    EXPECT_EQ(readFile("written.ini").rfind("Name_of_input_file    ", 0), 0u);
    for (const char* name : {"", "two words.iff", "tab\t.iff"}) {
        Settings unreadable = written;
        unreadable.Name_of_temp_GR_file = name;
        EXPECT_TRUE(writeIni("unreadable.ini", unreadable).refused()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("unreadable.ini"));
}

}  // namespace

}  // namespace vexo
