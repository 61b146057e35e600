#include "files/run_locks.h"

#include <cstring>

#include "files/file_paths.h"

namespace vexo {

namespace {

Report cannotLock(const std::string& path, int error) {
    return refusalOf({"The lock file " + path + " cannot be made: " + std::strerror(error) + " !", ""});
}

Report takenOver(const std::string& path, const LockAttempt& attempt) {
    const std::string note = takenOverNote(path, attempt);
    return note.empty() ? Report{} : detailOf(note);
}

}  // namespace

std::string lockFileName(const std::string& tempGrFile) { return writtenPath(tempGrFile) + ".lock"; }

std::string resultDirectoryLockName(const std::string& directory) {
    const std::string name = "vexo-results.lock";
    return directory == "." ? name : directory + "/" + name;
}

Report lockTempGr(const std::string& tempGrFile, ProcessLock& lock) {
    const std::string path = lockFileName(tempGrFile);
    const LockAttempt attempt = takeProcessLock(path, lock);
    switch (attempt.result) {
        case LockResult::taken: return takenOver(path, attempt);
        case LockResult::heldByAnother:
            return refusalOf(
                {"The temp G(R) file " + tempGrFile + " is in use by another vexo (process " + attempt.holder + ") !",
                 ""});
        case LockResult::failed: break;
    }
    return cannotLock(path, attempt.error);
}

Report lockResultDirectory(const std::string& directory, const std::string& tempGrFile, ProcessLock& lock) {
    const std::string path = resultDirectoryLockName(directory);
    if (path == lockFileName(tempGrFile)) return {};
    const LockAttempt attempt = takeProcessLock(path, lock);
    switch (attempt.result) {
        case LockResult::taken: return takenOver(path, attempt);
        case LockResult::heldByAnother:
            return refusalOf({"Another vexo (process " + attempt.holder + ") is running in " + directory +
                                  ": its final.gr, final.iff and start.gr would be replaced !",
                              ""});
        case LockResult::failed: break;
    }
    return cannotLock(path, attempt.error);
}

}  // namespace vexo
