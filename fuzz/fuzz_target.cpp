#include "fuzz_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vexo {

namespace {

std::string scratchDirectory;

void removeScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory, ignored);
}

// Under TMPDIR when it is set, else in memory where there is a /dev/shm:
// every run writes a file or two, and the round trip syncs one.
const std::string& scratch() {
    if (scratchDirectory.empty()) {
        const bool shm = std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm");
        std::string pattern =
            (shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) / "vexo-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) propertyBroken("no scratch directory");
        scratchDirectory = pattern;
        std::atexit(removeScratchDirectory);
    }
    return scratchDirectory;
}

}  // namespace

std::string scratchFileName(const char* name) { return scratch() + "/" + name; }

const char* writeFuzzInput(const uint8_t* data, size_t size) {
    static const std::string name = scratchFileName("input");
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0) propertyBroken("cannot create the input file");
    for (size_t written = 0; written < size;) {
        const ssize_t count = write(file, data + written, size - written);
        if (count <= 0) propertyBroken("cannot write the input file");
        written += static_cast<size_t>(count);
    }
    close(file);
    return name.c_str();
}

bool readerWentOn(const Report& report) {
    // A detail is one line of standard error: a line end inside it would
    // break the "vexo: " convention.
    for (const std::string& detail : report.details)
        if (detail.find_first_of("\n\r") != std::string::npos) propertyBroken("a detail with a line end: " + detail);
    if (!report.refused()) return true;
    if (report.refusal.front().empty()) propertyBroken("a refusal without a message");
    return false;
}

void propertyBroken(const std::string& what) {
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace vexo
