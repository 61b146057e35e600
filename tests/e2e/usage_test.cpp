// The command line as a user meets it: the options vexo knows, the ones it
// does not, and where each answer goes.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/project.h"
#include "files/ini_layout.h"

namespace vexo {

namespace {

struct OptionCase {
    const char* argument;
    int status;
    const char* out;  // what standard output holds ("" : nothing at all)
    const char* err;  // what standard error holds ("" : nothing at all)
};

// A refusal of an option writes nothing but the usage on standard error: a
// script that reads standard output must not take it for a run's text.
const OptionCase OPTION_CASES[] = {
    {"-h", 0, "Usage: vexo <INIfile>", ""},
    {"--help", 0, "Usage: vexo <INIfile>", ""},
    {"--version", 0, "vexo 1.", ""},
    {"--bogus", 2, "", "vexo: unknown option '--bogus'\nUsage: vexo <INIfile>\n"},
    {"-x", 2, "", "vexo: unknown option '-x'\nUsage: vexo <INIfile>\n"},
    {"-", 2, "", "vexo: unknown option '-'\nUsage: vexo <INIfile>\n"},
    {"--", 2, "", "vexo: unknown option '--'\nUsage: vexo <INIfile>\n"},
    {"-help", 2, "", "vexo: unknown option '-help'\nUsage: vexo <INIfile>\n"},
};

const std::filesystem::path MAN_PAGE = std::filesystem::path(VEXO_SOURCE_DIR) / "docs" / "man" / "vexo.1";

std::string manPageText() {
    std::ifstream in(MAN_PAGE);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What the command writes on standard error (its standard output dropped).
std::string errorsOf(const std::string& command) {
    std::string errors;
    FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    if (pipe == nullptr) return "cannot run " + command;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) errors += buffer;
    pclose(pipe);
    return errors;
}

void expectHolds(const std::string& text, const char* wanted, const std::string& context) {
    if (*wanted == '\0')
        EXPECT_EQ(text, "") << context;
    else
        EXPECT_NE(text.find(wanted), std::string::npos) << context << "\n" << text;
}

}  // namespace

TEST(Usage, OptionsAnswerOrAreRefusedWithoutTouchingTheDirectory) {
    for (const OptionCase& option : OPTION_CASES) {
        // A project directory: an unknown option must not start the run
        // that its INI file would make.
        const Project project;
        const VexoResult result = runVexo(project.runOf({option.argument}));
        const std::string context = std::string("vexo ") + option.argument;
        EXPECT_EQ(result.exitStatus, option.status) << context;
        expectHolds(result.out, option.out, context);
        expectHolds(result.err, option.err, context);
        EXPECT_EQ(result.out.find("press any key"), std::string::npos) << context;
        EXPECT_FALSE(exists(project, "start.gr") || exists(project, "vexo.ini")) << context;
    }
}

TEST(Usage, AnOptionAfterTheIniFileIsNotLookedAt) {
    const Project project(Changes{{"NMCS", "0"}});
    const VexoResult result = runVexo(project.runOf({"run.ini", "--bogus"}));
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_TRUE(allResultFiles(project));
}

TEST(Usage, AnIniFileWhoseNameStartsWithADashIsReachedThroughItsPath) {
    const Project project(Changes{{"NMCS", "0"}});
    std::filesystem::rename(project.path() / "run.ini", project.path() / "-run.ini");
    EXPECT_EQ(runVexo(project.runOf({"-run.ini"})).exitStatus, 2);
    const VexoResult result = runVexo(project.runOf({"./-run.ini"}));
    EXPECT_EQ(result.exitStatus, 1) << result.out << result.err;
    EXPECT_TRUE(allResultFiles(project));
}

// Each key the program reads is an entry of the page's INI section, so a
// key added to the reader cannot go undocumented.
TEST(ManPage, HasAnEntryForEveryIniKey) {
    const std::string page = manPageText();
    ASSERT_FALSE(page.empty()) << MAN_PAGE;
    const size_t section = page.find(".SH THE INI FILE\n");
    const size_t next = page.find(".SH ", section + 1);
    ASSERT_NE(section, std::string::npos);
    const std::string ini = page.substr(section, next - section);
    for (const std::string& key : INI_KEYS) EXPECT_NE(ini.find(".TP\n.B " + key + "\n"), std::string::npos) << key;
}

TEST(ManPage, RendersWithoutWarnings) {
    const std::string page = "'" + MAN_PAGE.string() + "'";
    std::string command;
    if (onPath("groff"))
        command = "groff -man -ww -z -Tutf8 " + page;
    else if (onPath("mandoc"))
        command = "mandoc -Tlint -Wwarning " + page;
    else
        GTEST_SKIP() << "neither groff nor mandoc is installed";
    EXPECT_EQ(errorsOf(command), "") << command;
}

TEST(ManPage, SeeAlsoNamesTheCompanionToolsNotItself) {
    const std::string page = manPageText();
    const size_t section = page.find(".SH SEE ALSO\n");
    ASSERT_NE(section, std::string::npos);
    const std::string seeAlso = page.substr(section);
    for (const char* tool : {".BR vexo\\-import (1)", ".BR vexo\\-scan (1)", ".BR vexo\\-plot (1)"})
        EXPECT_NE(seeAlso.find(tool), std::string::npos) << tool;
    EXPECT_EQ(seeAlso.find(".BR vexo (1)"), std::string::npos);
}

}  // namespace vexo
