// The tabulated trial must write the same files as the literal one, to the
// bit, in every kind of run: each scenario is a chain of invocations in one
// directory, made once with each method, and the directories must agree
// after every invocation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/forked_run.h"

namespace {

struct Invocation {
    std::map<std::string, std::string> iniChanges;
    std::string keys;  // after the banner's key
};

struct Scenario {
    const char* name;
    std::vector<Invocation> invocations;
    std::size_t sineBudget = DEFAULT_TRIAL_SINE_BUDGET;
};

const std::map<std::string, std::string> CONSTRAINED = {{"Key_to_use_constrain", "1"}};

// Keys are read one per pass; a graph screen reads the key that closes it.
std::string passesThenScreen(int passes, char screen) { return std::string(passes, 'x') + screen + "\n"; }

const Scenario SCENARIOS[] = {
    {"NewRunWithConstraint", {{CONSTRAINED, ""}}},
    {"PowROne", {{{{"powR", "1"}, {"dG_start", "0.02"}}, ""}}},
    {"ContinuationsAtOldAndNewResolution",
     {{CONSTRAINED, ""}, {CONSTRAINED, ""}, {{{"Key_to_use_constrain", "1"}, {"dR", "0.04"}}, ""}}},
    // The S(Q) screen rebuilds Fcalc from G, which changes the later walk;
    // the G(R) screen changes nothing. Both in the middle of the run.
    {"GraphScreensInTheMiddle",
     {{CONSTRAINED, passesThenScreen(300, 'i') + passesThenScreen(500, 'g') + passesThenScreen(200, 'i')}}},
    {"SinesOnTheFlyBeyondTheBudget", {{CONSTRAINED, passesThenScreen(300, 'i')}, {CONSTRAINED, ""}}, 0},
};

class TrialIdentity : public testing::TestWithParam<Scenario> {};

void expectSameFiles(const std::filesystem::path& literal, const std::filesystem::path& tabulated,
                     std::size_t invocation) {
    const auto expected = filesIn(literal);
    const auto actual = filesIn(tabulated);
    ASSERT_TRUE(expected.count("final.gr") == 1 && expected.count("run.gr") == 1) << "invocation " << invocation;
    ASSERT_EQ(expected.size(), actual.size()) << "invocation " << invocation;
    for (const auto& [name, content] : expected) {
        const auto other = actual.find(name);
        ASSERT_NE(other, actual.end()) << name << " missing after invocation " << invocation;
        EXPECT_TRUE(other->second == content) << name << " differs after invocation " << invocation;
    }
}

TEST_P(TrialIdentity, WritesTheFilesOfTheLiteralTrial) {
    const Scenario& scenario = GetParam();
    ScratchDir literal;
    ScratchDir tabulated;
    for (std::size_t n = 0; n < scenario.invocations.size(); ++n) {
        const Invocation& invocation = scenario.invocations[n];
        const std::string keys = "\n" + invocation.keys;
        int status[2] = {};
        for (const ScratchDir* dir : {&literal, &tabulated}) {
            writeFile(dir->path() / "data.iff", rippledFofQ());
            writeFile(dir->path() / "run.ini", runIni(invocation.iniChanges));
        }
        status[0] = runInChild(literal.path(), "run.ini", {TrialMethod::literal, DEFAULT_TRIAL_SINE_BUDGET, keys});
        status[1] = runInChild(tabulated.path(), "run.ini", {TrialMethod::tabulated, scenario.sineBudget, keys});
        // Status 1: the loop reached NMCS, so every file was written.
        EXPECT_EQ(status[0], 1) << "invocation " << n;
        EXPECT_EQ(status[1], status[0]) << "invocation " << n;
        expectSameFiles(literal.path(), tabulated.path(), n);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, TrialIdentity, testing::ValuesIn(SCENARIOS),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
