/*
 * Turns the outcome of a lock attempt into a Report: empty when the lock is taken, a detail when
 * there is a takeover note, a refusal when another process holds it or the attempt fails. The two
 * public functions differ only in the path and in the lambda that words the refusal.
 */
#include "files/run_locks.h"

#include <cstring>

#include "files/file_paths.h"

namespace vexo {

namespace {

// heldMessage names the holder's process id in the refusal.
template <class HeldMessage>
Report lockOrRefuse(const std::string& path, ProcessLock& lock, HeldMessage heldMessage) {
    const LockAttempt attempt = takeProcessLock(path, lock);
    switch (attempt.result) {
        case LockResult::taken: {
            const std::string note = takenOverNote(path, attempt);
            return note.empty() ? Report{} : detailOf(note);
        }
        case LockResult::heldByAnother: return refusalOf({heldMessage(attempt.holder), ""});
        case LockResult::failed: break;
    }
    return refusalOf({"The lock file " + path + " cannot be made: " + std::strerror(attempt.error) + " !", ""});
}

}  // namespace

std::string lockFileName(const std::string& tempGrFile) { return writtenPath(tempGrFile) + ".lock"; }

std::string resultDirectoryLockName(const std::string& directory) {
    const std::string name = "vexo-results.lock";
    // "." gives the bare name, without "./", so that the text comparison in lockResultDirectory
    // can match it.
    return directory == "." ? name : directory + "/" + name;
}

Report lockTempGr(const std::string& tempGrFile, ProcessLock& lock) {
    return lockOrRefuse(lockFileName(tempGrFile), lock, [&tempGrFile](const std::string& holder) {
        return "The temp G(R) file " + tempGrFile + " is in use by another vexo (process " + holder + ") !";
    });
}

Report lockResultDirectory(const std::string& directory, const std::string& tempGrFile, ProcessLock& lock) {
    const std::string path = resultDirectoryLockName(directory);
    // Equal paths mean one lock file serves both purposes. The empty Report leaves `lock`
    // untouched, so lockTempGr must already have taken that file.
    if (path == lockFileName(tempGrFile)) return {};
    return lockOrRefuse(path, lock, [&directory](const std::string& holder) {
        return "Another vexo (process " + holder + ") is running in " + directory +
               ": its final.gr, final.iff and start.gr would be replaced !";
    });
}

}  // namespace vexo
