// The swept trials must write the same files as the literal trial, to the
// bit, in every kind of run, and end it with the same status and the same
// overflow lines: each scenario is a chain of invocations in one directory,
// made once with each method, and the directories must agree after every
// invocation. The invocations run in this process, one after the other.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/in_process_run.h"
#include "test_calculation.h"
#include "walk/trial_methods.h"

namespace vexo {

namespace {

struct Invocation {
    std::map<std::string, std::string> iniChanges;
    std::string keys;  // after the banner's key
    int status = 1;    // 1: the loop reached NMCS (or r was read)
};

struct Scenario {
    const char* name;
    std::vector<Invocation> invocations;
    std::size_t sineBudget = DEFAULT_TRIAL_SINE_BUDGET;
};

const std::map<std::string, std::string> CONSTRAINED = {{"Key_to_use_constrain", "1"}};

// Keys are read one per pass, so a key after n others is read at pass n + 1;
// a graph screen reads the key that closes it.
std::string passesThen(int passes, const std::string& keys) { return std::string(passes, 'x') + keys; }
std::string passesThenScreen(int passes, char screen) { return passesThen(passes, std::string(1, screen) + "\n"); }

std::map<std::string, std::string> constrainedWith(const std::map<std::string, std::string>& changes) {
    auto all = CONSTRAINED;
    for (const auto& [key, value] : changes) all[key] = value;
    return all;
}

const Scenario SCENARIOS[] = {
    {"NewRunWithConstraint", {{CONSTRAINED, ""}}},
    {"PowROne", {{{{"powR", "1"}, {"dG_start", "0.02"}}, ""}}},
    {"ContinuationsAtOldAndNewResolution",
     {{CONSTRAINED, ""}, {CONSTRAINED, ""}, {{{"Key_to_use_constrain", "1"}, {"dR", "0.04"}}, ""}}},
    // The S(Q) screen rebuilds Fcalc from G, which changes the later walk;
    // the G(R) screen changes nothing. Both in the middle of the run, and
    // on passes that follow each other, where the lanes swept ahead of
    // them must be dropped.
    {"GraphScreensInTheMiddle",
     {{CONSTRAINED, passesThenScreen(300, 'i') + passesThenScreen(500, 'g') + passesThenScreen(200, 'i')}}},
    {"GraphScreensOnConsecutivePasses", {{CONSTRAINED, passesThen(401, "i\ni\ng\ni\nxi\nxxg\n")}}},
    // q and r are read at their pass, which is still made in full.
    {"QuitAtAGivenPass", {{CONSTRAINED, passesThen(1237, "q"), 0}, {CONSTRAINED, passesThen(613, "r")}}},
    // A tiny step: about half of the moves are accepted.
    {"HighAcceptance", {{constrainedWith({{"dG_start", "0.0005"}}), ""}}},
    // ratio^kappa is about 1 for every ratio: nearly every move is accepted.
    {"NearlyEveryMoveAccepted", {{constrainedWith({{"kappa", "1e-9"}}), ""}}},
    // Huge steps give trial energies beyond the exponential's limit (a
    // probability of exactly 0), and a steep noise weight overflows its
    // exponentials, each with its line.
    {"EnergiesNearTheExponentialsLimits", {{constrainedWith({{"dG_start", "3"}, {"powS", "3000"}}), ""}}},
    {"SinesOnTheFlyBeyondTheBudget", {{CONSTRAINED, passesThenScreen(300, 'i')}, {CONSTRAINED, ""}}, 0},
};

// The overflow lines of a run: the error console writes a line that repeats
// within a second only as a count, "<line> (n more times)", so the lines
// are counted, not compared.
long long overflowLines(const std::string& errors) {
    const std::string line = "Overflow range error in exp";
    std::istringstream in(errors);
    long long count = 0;
    for (std::string text; std::getline(in, text);) {
        if (text == line)
            count = count + 1;
        else if (text.rfind(line + " (", 0) == 0)
            count = count + std::stoll(text.substr(line.size() + 2));
    }
    return count;
}

void expectSameFiles(const std::filesystem::path& literal, const std::filesystem::path& other, const char* method,
                     std::size_t invocation) {
    const auto expected = filesIn(literal);
    const auto actual = filesIn(other);
    ASSERT_TRUE(expected.count("final.gr") == 1 && expected.count("run.gr") == 1) << "invocation " << invocation;
    ASSERT_EQ(expected.size(), actual.size()) << method << ", invocation " << invocation;
    for (const auto& [name, content] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(found, actual.end()) << name << " missing after invocation " << invocation << " (" << method << ")";
        EXPECT_TRUE(found->second == content)
            << name << " differs after invocation " << invocation << " (" << method << ")";
    }
}

class TrialIdentity : public testing::TestWithParam<Scenario> {};

TEST_P(TrialIdentity, WritesTheFilesOfTheLiteralTrial) {
    const Scenario& scenario = GetParam();
    const std::vector<MethodUnderTest> methods = methodsBesideTheLiteral();
    ScratchDir literal;
    std::vector<std::unique_ptr<ScratchDir>> others;
    for (std::size_t m = 0; m < methods.size(); ++m) others.push_back(std::make_unique<ScratchDir>());
    for (std::size_t n = 0; n < scenario.invocations.size(); ++n) {
        const Invocation& invocation = scenario.invocations[n];
        InProcessRun run{TrialMethod::literal, DEFAULT_TRIAL_SINE_BUDGET, "\n" + invocation.keys};
        const auto prepare = [&](const ScratchDir& dir) {
            writeFile(dir.path() / "data.iff", rippledFofQText());
            writeFile(dir.path() / "run.ini", runIni(invocation.iniChanges));
        };
        prepare(literal);
        const InProcessResult reference = runInProcess(literal.path(), "run.ini", run);
        ASSERT_EQ(reference.status, invocation.status) << "invocation " << n;
        for (std::size_t m = 0; m < methods.size(); ++m) {
            prepare(*others[m]);
            run.method = methods[m].method;
            run.instructions = methods[m].instructions;
            run.sineBudget = scenario.sineBudget;
            const InProcessResult result = runInProcess(others[m]->path(), "run.ini", run);
            EXPECT_EQ(result.status, invocation.status) << methods[m].name << ", invocation " << n;
            expectSameFiles(literal.path(), others[m]->path(), methods[m].name, n);
            EXPECT_EQ(overflowLines(result.errors), overflowLines(reference.errors))
                << methods[m].name << ", invocation " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, TrialIdentity, testing::ValuesIn(SCENARIOS),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The scenario of the overflow lines must have some, or it shows nothing.
TEST(TrialIdentity, TheSteepNoiseWeightWritesOverflowLines) {
    ScratchDir dir;
    writeFile(dir.path() / "data.iff", rippledFofQText());
    writeFile(dir.path() / "run.ini", runIni(constrainedWith({{"dG_start", "3"}, {"powS", "3000"}, {"NMCS", "20"}})));
    const InProcessResult result =
        runInProcess(dir.path(), "run.ini", {TrialMethod::literal, DEFAULT_TRIAL_SINE_BUDGET, "\n"});
    ASSERT_EQ(result.status, 1);
    EXPECT_GT(overflowLines(result.errors), 0);
}

}  // namespace

}  // namespace vexo
