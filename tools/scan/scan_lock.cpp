/*
 * Makes the scan directory and takes the lock file in it, turning each outcome of the attempt into
 * a return or an exception that tells the user what to do. The lock belongs to the caller's
 * object.
 */
#include "scan_lock.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace scan {

void lockScanDirectory(const std::filesystem::path& dir, vexo::ProcessLock& lock) {
    std::error_code error;
    // Must come first, as the lock file lies inside this directory.
    std::filesystem::create_directories(dir, error);
    if (error) throw std::runtime_error("cannot make the scan directory " + dir.string() + ": " + error.message());
    const std::string path = (dir / scanLockFile).string();
    const vexo::LockAttempt attempt = vexo::takeProcessLock(path, lock);
    switch (attempt.result) {
        case vexo::LockResult::taken:
            if (const std::string note = vexo::takenOverNote(path, attempt); !note.empty())
                std::fprintf(stderr, "vexo-scan: %s\n", note.c_str());
            return;
        case vexo::LockResult::heldByAnother:
            throw std::runtime_error(
                "the scan directory " + dir.string() + " is in use by " +
                (attempt.holder == "?" ? std::string("another process") : "process " + attempt.holder) +
                " (its lock file is " + path + "); wait for it to end or give another directory");
        // Leaves the switch for the throw below, which adds the system's reason.
        case vexo::LockResult::failed: break;
    }
    throw std::runtime_error("cannot make the lock file " + path + ": " + std::strerror(attempt.error));
}

}  // namespace scan
