#pragma once
// What the scan's tests share: the model liquid's small case, a directory of
// its own for each test with the example's data in it, and vexo-scan or
// another program run there unattended.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_test.h"

namespace scan {

// The model liquid's data on a coarse, short R grid: a small calculation.
inline std::string modelIniWithRmax(const std::string& Rmax) {
    return "Name_of_input_file    model.iff\n\nName_of_temp_GR_file    model.gr\n\n"
           "dR        0.1\nRmax      " +
           Rmax +
           "\n\nlambda    10\nmiu       1\ngamma     1\ndelta     1\n\n"
           "kappa     1000\n\nNMCS      300\n\ndG_start  0.05\npowR      0\n\npowS      2\n\n"
           "Key_to_use_constrain    1\n\nRdown     2.5\nro0       0.0213";
}

inline const std::string modelIni = modelIniWithRmax("10");

// Runs args[0] in cwd with standard input from /dev/null and its output in
// output. With ownGroup the program leads a process group of its own, as a
// shell's foreground job does, so that a signal to the group is a terminal's
// Ctrl-C.
inline pid_t startProgram(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                          const std::filesystem::path& output, bool ownGroup = false) {
    pid_t pid = fork();
    if (pid == 0) {
        if (ownGroup) setpgid(0, 0);
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0 || chdir(cwd.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or 1000 + the signal that ended it.
inline int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// A directory of its own with the bundled example's data as model.iff.
class ScanTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(EXAMPLE_DIR) / "model.iff", dir / "model.iff");
    }
};

}  // namespace scan
