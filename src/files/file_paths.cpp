/*
 * Resolves the names of files about to be written, which may not exist yet. writtenPath walks a
 * chain of links one at a time, using linkTarget to read each and directoryOf to place relative
 * targets. sameFile compares such resolved paths first, then the files themselves.
 */
#include "files/file_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace vexo {

namespace {

// The limit of the system's own resolution (SYMLOOP_MAX on Linux).
constexpr int MAX_LINKS = 40;

std::string linkTarget(const std::string& link) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0) return link;
        // readlink cuts a long target without an error, so a completely filled buffer may hold
        // only part of it and is doubled: 256, then 512.
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/name" the slash itself is the directory; substr would give an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string writtenPath(const std::string& fileName) {
    std::string path = fileName;
    for (int links = 0; links < MAX_LINKS; ++links) {
        struct stat info {};
        // A path that does not exist also ends the walk, which is how a dangling link yields the
        // target to create.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        const std::string target = linkTarget(path);
        // A relative target is relative to the link's own directory.
        path = target.front() == '/' || path.find('/') == std::string::npos ? target : directoryOf(path) + "/" + target;
    }
    return path;
}

bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto resolved = [&error](const std::string& name) {
        const fs::path path = fs::absolute(writtenPath(name), error);
        const fs::path canonical = fs::weakly_canonical(path, error);
        return (error ? path : canonical).lexically_normal();
    };
    if (resolved(a) == resolved(b)) return true;
    struct stat x {};
    struct stat y {};
    // Inode numbers are unique only within one device, so both must match.
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace vexo
