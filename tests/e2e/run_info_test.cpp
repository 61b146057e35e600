// run-info.txt as a user and a script read it: what produced the results in
// the directory, the data by their checksum, the settings as the walk used
// them, and how the run ended.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/project.h"
#include "files/ini_layout.h"
#include "files/sha256.h"

namespace vexo {

namespace {

using Info = std::map<std::string, std::string>;

// The keys in their order, and their values.
Info parsed(const std::string& text, std::vector<std::string>* keys = nullptr) {
    Info info;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        info[line.substr(0, equals)] = line.substr(equals + 3);
        if (keys != nullptr) keys->push_back(line.substr(0, equals));
    }
    return info;
}

Info runInfoOf(const Project& project) { return parsed(project.read("run-info.txt")); }

// The file's keys in their order: the program's, the 16 INI keys, the data's and the result's.
std::vector<std::string> keysInOrder() {
    std::vector<std::string> keys = {"program", "version", "date"};
    keys.insert(keys.end(), INI_KEYS.begin(), INI_KEYS.end());
    for (const char* key : {"data_file", "data_size", "data_sha256", "Q_first", "Q_last", "Q_step", "Q_points",
                            "accepted", "passes", "end", "chi2", "noise", "density", "norm"})
        keys.push_back(key);
    return keys;
}

// The number the summary line on standard error gives for `name`.
double summaryValue(const std::string& err, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(err, match, std::regex(name + " ([-0-9.e+]+)"))) return NAN;
    return std::stod(match[1]);
}

TEST(RunInfo, NamesTheProgramTheDataAndTheResultOfASmallRun) {
    Project project(Changes{{"lambda", "30"}, {"Key_to_use_constrain", "1"}});
    const VexoResult result = runVexo(project.runOf());
    ASSERT_EQ(result.exitStatus, 1) << result.err;
    std::vector<std::string> keys;
    const Info info = parsed(project.read("run-info.txt"), &keys);
    EXPECT_EQ(keys, keysInOrder());

    VexoRun version = project.runOf({"--version"});
    EXPECT_EQ("vexo " + info.at("version") + "\n", runVexo(version).out);
    EXPECT_EQ(info.at("program"), "vexo");
    EXPECT_TRUE(
        std::regex_match(info.at("date"), std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9](:[0-5][0-9]){2}Z")))
        << info.at("date");

    const std::string data = project.read("data.iff");
    EXPECT_EQ(info.at("data_file"), "data.iff");
    EXPECT_EQ(info.at("data_size"), std::to_string(data.size()));
    EXPECT_EQ(info.at("data_sha256"), sha256Hex(data));
    // modelFofQ: Q = 0.5 .. 10 in steps of 0.1.
    EXPECT_EQ(info.at("Q_first"), "0.5");
    EXPECT_EQ(info.at("Q_last"), "10");
    EXPECT_NEAR(std::stod(info.at("Q_step")), 0.1, 1e-15);
    EXPECT_EQ(info.at("Q_points"), "96");

    const Info expectedSettings = {{"Name_of_input_file", "data.iff"},
                                   {"Name_of_temp_GR_file", "run.gr"},
                                   {"dR", "0.1"},
                                   {"Rmax", "10"},
                                   {"lambda", "30"},
                                   {"NMCS", "2000"},
                                   {"Key_to_use_constrain", "1"},
                                   {"ro0", "0.0213"}};
    for (const auto& [key, value] : expectedSettings) EXPECT_EQ(info.at(key), value) << key;
    EXPECT_EQ(info.at("accepted"), "2000");
    EXPECT_EQ(info.at("end"), "NMCS reached");
    EXPECT_NE(result.err.find(" in " + info.at("passes") + " passes"), std::string::npos) << result.err;
    // The summary line prints six digits of the same numbers.
    for (const char* term : {"chi2", "noise", "density", "norm"}) {
        const double value = std::stod(info.at(term));
        const std::string shown = std::string(term) == "chi2" ? "chi2\\(Q\\)" : term;
        EXPECT_NEAR(value, summaryValue(result.err, shown), 1e-5 * std::fabs(value)) << term;
    }
}

// A continuation within 1% of the temp G(R) file's grid goes on on that grid,
// and run-info.txt says so; a larger change goes to the INI file's grid.
TEST(RunInfo, GivesTheGridAContinuedRunUsed) {
    Project project;
    ASSERT_EQ(runVexo(project.runOf()).exitStatus, 1);
    project.write("run.ini", iniText({{"dR", "0.1002"}, {"Rmax", "10.03"}, {"NMCS", "300"}}));
    const VexoResult old = runVexo(project.runOf());
    ASSERT_EQ(old.exitStatus, 1) << old.err;
    ASSERT_NE(old.out.find("Using old resolution !"), std::string::npos);
    Info info = runInfoOf(project);
    EXPECT_EQ(info.at("dR"), "0.1");
    EXPECT_EQ(info.at("Rmax"), "10");
    EXPECT_EQ(info.at("NMCS"), "300");
    EXPECT_TRUE(rowsWhole(project.read("final.gr"), NG + 1, 4)) << "final.gr on the file's grid";

    project.write("run.ini", iniText({{"dR", "0.05"}, {"Rmax", "8"}, {"NMCS", "300"}}));
    const VexoResult changed = runVexo(project.runOf());
    ASSERT_EQ(changed.exitStatus, 1) << changed.err;
    ASSERT_NE(changed.out.find("Changing resolution !"), std::string::npos);
    info = runInfoOf(project);
    EXPECT_EQ(info.at("dR"), "0.05");
    EXPECT_EQ(info.at("Rmax"), "8");
}

// Written whenever final.gr is: at q and at a stop signal too, never on a
// refusal, which leaves an earlier run's file as it was.
TEST(RunInfo, IsWrittenWithTheResultsAndOnlyThen) {
    Project project(Changes{{"NMCS", "100000000"}});
    VexoRun quit = project.runOf();
    quit.input = "\nq";
    ASSERT_EQ(runVexo(quit).exitStatus, 0);
    EXPECT_EQ(runInfoOf(project).at("end"), "q was pressed");

    VexoRun stop = project.runOf();
    stop.signalAfterOutput = SIGTERM;
    stop.signalWhenMatched = PROGRESS_LINE;
    const VexoResult stopped = runVexo(stop);
    ASSERT_EQ(stopped.exitStatus, 128 + SIGTERM) << stopped.err;
    EXPECT_TRUE(allResultFiles(project));
    EXPECT_EQ(runInfoOf(project).at("end"), "stopped by SIGTERM");

    const std::string before = project.read("run-info.txt");
    project.write("run.ini", iniText({{"kappa", "0"}}));
    EXPECT_EQ(runVexo(project.runOf()).exitStatus, 2);
    EXPECT_EQ(project.read("run-info.txt"), before);

    Project refused(Changes{{"kappa", "0"}});
    EXPECT_EQ(runVexo(refused.runOf()).exitStatus, 2);
    EXPECT_FALSE(refused.exists("run-info.txt"));
}

// Each key the program writes has its entry on the man page (the INI keys
// one together), so that a key added to the file cannot go undocumented.
TEST(RunInfo, EveryKeyHasItsEntryOnTheManPage) {
    std::ifstream in(std::filesystem::path(VEXO_SOURCE_DIR) / "docs" / "man" / "vexo.1");
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    const size_t start = text.find(".I run\\-info.txt\n");
    const size_t end = text.find(".IR Name_of_temp_GR_file .lock", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string entries;  // the .B and .BR lines that head the keys' entries
    std::istringstream lines(text.substr(start, end - start));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(".B ", 0) == 0 || line.rfind(".BR ", 0) == 0) entries += line + "\n";

    Project project(Changes{{"NMCS", "0"}});
    ASSERT_EQ(runVexo(project.runOf()).exitStatus, 1);
    std::vector<std::string> keys;
    parsed(project.read("run-info.txt"), &keys);
    for (const std::string& key : keys) {
        if (std::find(INI_KEYS.begin(), INI_KEYS.end(), key) != INI_KEYS.end()) continue;
        EXPECT_TRUE(std::regex_search(entries, std::regex("[ ,]" + key + "( |,|\n)"))) << key;
    }
    EXPECT_NE(entries.find(".BR Name_of_input_file \" .. \" ro0\n"), std::string::npos);
}

}  // namespace

}  // namespace vexo
