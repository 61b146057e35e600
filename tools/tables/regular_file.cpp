#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tables {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

[[noreturn]] void fail(const char* action, const std::string& name, const std::string& reason) {
    throw FileFailure(std::string(action) + " " + name + ": " + reason);
}

std::string tooLarge(std::size_t maxBytes) { return "it holds more than " + std::to_string(maxBytes) + " bytes"; }

void refuseUnlessRegular(const struct stat& info, const std::string& name) {
    if (!S_ISREG(info.st_mode))
        fail("cannot read", name, std::string("it is ") + kindOf(info.st_mode) + ", not a regular file");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::string name = path.string();
    // The stat refuses what is not a regular file before anything opens it; the open cannot block if a FIFO has
    // taken the file's place since, and the fstat then sees what was opened.
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) fail("cannot open", name, std::strerror(errno));
    refuseUnlessRegular(info, name);
    Descriptor in(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0) fail("cannot open", name, std::strerror(errno));
    if (fstat(in.get(), &info) != 0) fail("cannot read", name, std::strerror(errno));
    refuseUnlessRegular(info, name);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) fail("cannot read", name, tooLarge(maxBytes));

    // The size can change while the file is read: one byte past the bound shows a file that has grown beyond it.
    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    while (true) {
        if (used == text.size()) {
            if (text.size() > maxBytes) fail("cannot read", name, tooLarge(maxBytes));
            text.resize(std::min(maxBytes + 1, 2 * text.size()));
        }
        ssize_t got = read(in.get(), text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("cannot read", name, std::strerror(errno));
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    return text;
}

}  // namespace tables
