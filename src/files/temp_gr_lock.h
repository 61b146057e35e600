#pragma once
// One run per temp G(R) file: an exclusive lock on a lock file beside it,
// held from start-up to the end of the run, so that two runs never continue
// the same state and lose one result.

#include <string>

#include "model/report.h"

namespace vexo {

struct TempGrLock {
    TempGrLock() = default;
    TempGrLock(const TempGrLock&) = delete;
    TempGrLock& operator=(const TempGrLock&) = delete;
    // Removes the lock file and releases the lock.
    ~TempGrLock();

    int descriptor = -1;
    std::string path;
};

// The lock file's name: the temp G(R) file's (links followed) with ".lock".
std::string lockFileName(const std::string& tempGrFile);

// Takes the lock for the temp G(R) file, writing this process's id into the
// lock file. Refuses when another process holds it, naming its id.
Report lockTempGr(const std::string& tempGrFile, TempGrLock& lock);

}  // namespace vexo
