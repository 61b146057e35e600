#include "files/temp_gr_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_paths.h"

namespace vexo {

namespace {

// The process id that the holder wrote, or "?" while it has not yet.
std::string holderOf(int descriptor) {
    char text[32] = {};
    const ssize_t length = pread(descriptor, text, sizeof text - 1, 0);
    std::string id(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id.empty() ? "?" : id;
}

// Whether the name still leads to the file that was locked: a holder that
// ended removed it, and a third process may have made a new one.
bool stillNamed(int descriptor, const std::string& path) {
    struct stat byName {};
    struct stat held {};
    return stat(path.c_str(), &byName) == 0 && fstat(descriptor, &held) == 0 && byName.st_dev == held.st_dev &&
           byName.st_ino == held.st_ino;
}

}  // namespace

TempGrLock::~TempGrLock() {
    if (descriptor < 0) return;
    unlink(path.c_str());
    close(descriptor);
}

std::string lockFileName(const std::string& tempGrFile) { return writtenPath(tempGrFile) + ".lock"; }

Report lockTempGr(const std::string& tempGrFile, TempGrLock& lock) {
    const std::string path = lockFileName(tempGrFile);
    for (;;) {
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return refusalOf(
                {"The lock file " + path + " of the temp G(R) file cannot be made: " + std::strerror(errno) + " !",
                 ""});
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::string holder = holderOf(descriptor);
            close(descriptor);
            if (error == EWOULDBLOCK)
                return refusalOf(
                    {"The temp G(R) file " + tempGrFile + " is in use by another vexo (process " + holder + ") !", ""});
            return refusalOf({"The lock file " + path + " cannot be locked: " + std::strerror(error) + " !", ""});
        }
        if (!stillNamed(descriptor, path)) {
            close(descriptor);
            continue;
        }
        // The lock holds without the id too; a second run then names none.
        const std::string id = std::to_string(getpid()) + "\n";
        [[maybe_unused]] const bool named =
            ftruncate(descriptor, 0) == 0 && pwrite(descriptor, id.data(), id.size(), 0) > 0;
        lock.descriptor = descriptor;
        lock.path = path;
        return {};
    }
}

}  // namespace vexo
