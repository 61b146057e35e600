#pragma once
// An exclusive lock on a lock file that names its holder's process id: held
// from start-up to the end of the work, released by the system when the
// holder dies however it dies, so that a lock is never stale in effect.

#include <string>

namespace vexo {

struct ProcessLock {
    ProcessLock() = default;
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;
    // Removes the lock file and releases the lock.
    ~ProcessLock();

    int descriptor = -1;
    std::string path;
};

enum class LockResult { taken, heldByAnother, failed };

struct LockAttempt {
    LockResult result = LockResult::failed;
    // heldByAnother: the holder's process id as it wrote it, "?" before it has.
    std::string holder;
    // failed: the errno of the open or the lock.
    int error = 0;
    // taken: the id that a holder which ended without removing the file (a
    // kill, a crash) left in it, or empty.
    std::string endedHolder;
};

// Takes the lock at path and writes this process's id into it.
LockAttempt takeProcessLock(const std::string& path, ProcessLock& lock);

// The note that a taken lock was left by a holder that has ended, or empty.
std::string takenOverNote(const std::string& path, const LockAttempt& attempt);

}  // namespace vexo
