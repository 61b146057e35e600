#pragma once
// Runs the built vexo in a directory with bytes on its standard input and
// collects what it wrote and how it ended.

#include <filesystem>
#include <string>
#include <vector>

namespace vexo {

struct VexoResult {
    int exitStatus = -1;  // exit code, or 128 + signal when killed
    std::string out;
    std::string err;
};

struct VexoRun {
    std::filesystem::path dir;
    std::vector<std::string> args;
    std::string input;  // fed on stdin, then stdin is closed
    double timeoutSeconds = 120;
    int signalAfterOutput = 0;          // send this signal once stdout matches...
    std::string signalWhenMatched;      // ...this regular expression (empty: at the start)...
    double signalDelaySeconds = 0;      // ...and this much later
    int secondSignal = 0;               // then this one...
    double secondSignalGapSeconds = 0;  // ...this much after the first
};

VexoResult runVexo(const VexoRun& run);

// A fresh, empty directory under the system's temp directory, removed with
// its contents when the object goes away.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::filesystem::path path_;
};

std::vector<std::string> splitLines(const std::string& text);

}  // namespace vexo
