#pragma once
// A project directory for whole runs of the program (the fixtures' data and
// an INI file), and the checks that a run left whole files in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/vexo_process.h"
#include "e2e/whole_files.h"

namespace vexo {

using Changes = std::map<std::string, std::string>;

// The fixtures' grids: dR 0.1 up to Rmax 10, and 96 Q points.
constexpr int NG = 100;
constexpr size_t NQ = 95;

const char PROGRESS_LINE[] = "\n[0-9]+ +[0-9]+ +[-0-9.]+ ";

struct Project : ScratchDir {
    explicit Project(const Changes& changes = Changes()) {
        write("data.iff", modelFofQ());
        write("run.ini", iniText(changes));
    }
    VexoRun runOf(const std::vector<std::string>& args = {"run.ini"}) const {
        VexoRun run;
        run.dir = path();
        run.args = args;
        run.timeoutSeconds = 60;
        return run;
    }
};

// Without exceptions: a name can be too long for the file system.
inline bool isFile(const Project& project, const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(project.path() / name, error);
}

inline bool exists(const Project& project, const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(project.path() / name, error);
}

// Each result file that is there is whole.
inline void expectWholeFiles(const Project& project, const std::string& context) {
    if (isFile(project, "start.gr")) {
        EXPECT_TRUE(rowsWhole(project.read("start.gr"), NG + 1, 3)) << context;
    }
    if (isFile(project, "final.gr")) {
        EXPECT_TRUE(rowsWhole(project.read("final.gr"), NG + 1, 4)) << context;
    }
    if (isFile(project, "final.iff")) {
        EXPECT_TRUE(rowsWhole(project.read("final.iff"), NQ + 1, 3)) << context;
    }
    if (isFile(project, "run.gr")) {
        EXPECT_TRUE(tempGrReadsBackWhole(project.read("run.gr"), NG)) << context;
    }
    if (isFile(project, "run-info.txt")) {
        EXPECT_TRUE(runInfoWhole(project.read("run-info.txt"))) << context;
    }
}

inline bool allResultFiles(const Project& project) {
    return project.exists("start.gr") && project.exists("final.gr") && project.exists("final.iff") &&
           project.exists("run.gr") && project.exists("run-info.txt");
}

}  // namespace vexo
