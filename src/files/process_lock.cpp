#include "files/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vexo {

namespace {

// The process id that the holder wrote, or empty while it has not yet.
std::string writtenId(int descriptor) {
    char text[32] = {};
    const ssize_t length = pread(descriptor, text, sizeof text - 1, 0);
    std::string id(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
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

ProcessLock::~ProcessLock() {
    if (descriptor < 0) return;
    unlink(path.c_str());
    close(descriptor);
}

LockAttempt takeProcessLock(const std::string& path, ProcessLock& lock) {
    for (;;) {
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) return {LockResult::failed, "", errno, ""};
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::string holder = writtenId(descriptor);
            close(descriptor);
            if (error == EWOULDBLOCK) return {LockResult::heldByAnother, holder.empty() ? "?" : holder, 0, ""};
            return {LockResult::failed, "", error, ""};
        }
        if (!stillNamed(descriptor, path)) {
            close(descriptor);
            continue;
        }
        const std::string ended = writtenId(descriptor);
        // The lock holds without the id too; a second process then names none.
        const std::string id = std::to_string(getpid()) + "\n";
        [[maybe_unused]] const bool named =
            ftruncate(descriptor, 0) == 0 && pwrite(descriptor, id.data(), id.size(), 0) > 0;
        lock.descriptor = descriptor;
        lock.path = path;
        return {LockResult::taken, "", 0, ended};
    }
}

std::string takenOverNote(const std::string& path, const LockAttempt& attempt) {
    if (attempt.endedHolder.empty()) return "";
    return "the lock file " + path + " was left by process " + attempt.endedHolder + ", which has ended: taken over";
}

}  // namespace vexo
