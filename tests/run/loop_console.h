#pragma once
// The console for walks and loops made in the process: the log backend with
// its output on /dev/null, keys from a given text, and the error console
// into memory, where what it wrote can be compared. Its clock moves on by
// two seconds at every reading, so that the error console writes every line
// in full rather than counting the repeats of one within a second.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/clock.h"
#include "console/console.h"

namespace vexo {

class LoopConsole {
public:
    explicit LoopConsole(const std::string& keys = "") {
        output_ = open("/dev/null", O_WRONLY);
        keys_ = memfd_create("keys", 0);
        errors_ = memfd_create("errors", 0);
        if (output_ < 0 || keys_ < 0 || errors_ < 0) std::abort();
        const auto written = write(keys_, keys.data(), keys.size());
        if (written != static_cast<ssize_t>(keys.size()) || lseek(keys_, 0, SEEK_SET) != 0) std::abort();
        setConsoleClock([] { return now += 2000000; });
        openConsoleOn(output_, keys_, errors_, false);
    }
    ~LoopConsole() {
        closeConsole();
        setConsoleClock(nullptr);
        close(output_);
        close(keys_);
        close(errors_);
    }
    LoopConsole(const LoopConsole&) = delete;
    LoopConsole& operator=(const LoopConsole&) = delete;

    // Bytes that the error console has written so far.
    int64_t errorBytes() const {
        struct stat status {};
        return fstat(errors_, &status) == 0 ? status.st_size : -1;
    }
    std::string errorText() const {
        std::string text(static_cast<std::size_t>(errorBytes()), '\0');
        if (pread(errors_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) std::abort();
        return text;
    }

private:
    static inline int64_t now = 0;
    int output_ = -1;
    int keys_ = -1;
    int errors_ = -1;
};

}  // namespace vexo
