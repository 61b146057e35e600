// A calculation leaves nothing behind that the next one in the same process
// would see: two invocations with different inputs, one after the other in
// one process, write what two processes of the program write.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run/in_process_run.h"

namespace vexo {

namespace {

struct Inputs {
    std::string ini;
    std::string data;
};

void prepare(const ScratchDir& dir, const Inputs& inputs) {
    writeFile(dir.path() / "run.ini", inputs.ini);
    writeFile(dir.path() / "data.iff", inputs.data);
}

int runProgramIn(const ScratchDir& dir) {
    const std::string command =
        "cd '" + dir.path().string() + "' && '" VEXO_BINARY "' run.ini </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunTwice, TwoCalculationsInOneProcessWriteWhatTwoProcessesWrite) {
    // A constrained run on the rippled data, then an unconstrained one on
    // other data, grid, step law and length: every array, the generator and
    // the tables must start afresh.
    const Inputs first = {runIni({{"Key_to_use_constrain", "1"}, {"NMCS", "2000"}}), rippledFofQText()};
    const Inputs second = {runIni({{"dR", "0.08"}, {"powR", "1"}, {"dG_start", "0.01"}, {"NMCS", "1500"}}),
                           smallFofQText()};
    ScratchDir inProcess[2];
    ScratchDir separate[2];
    for (int n = 0; n < 2; ++n) {
        prepare(inProcess[n], n == 0 ? first : second);
        prepare(separate[n], n == 0 ? first : second);
    }
    for (int n = 0; n < 2; ++n) ASSERT_EQ(runInProcess(inProcess[n].path(), "run.ini", {}).status, 1) << n;
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(runProgramIn(separate[n]), 1) << n;
        const auto expected = filesIn(separate[n].path());
        EXPECT_EQ(expected.size(), 7u) << "the inputs and five result files";
        EXPECT_TRUE(filesIn(inProcess[n].path()) == expected) << "calculation " << n + 1;
    }
}

}  // namespace

}  // namespace vexo
