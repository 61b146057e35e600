// The command line as a user meets it: the options vexo knows, the ones it
// does not, and where each answer goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/project.h"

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

}  // namespace vexo
