#pragma once
// One run per temp G(R) file and one per result directory: two runs never
// continue the same state, nor replace each other's final.gr, final.iff and
// start.gr, and so never lose one result without a word.

#include <string>

#include "files/process_lock.h"
#include "vexo/report.h"

namespace vexo {

// The lock file's name: the temp G(R) file's (links followed) with ".lock".
std::string lockFileName(const std::string& tempGrFile);

// The lock file of the directory that a run writes its result files into.
std::string resultDirectoryLockName(const std::string& directory);

// Takes the lock for the temp G(R) file. Refuses when another process holds
// it, naming its id; a lock file left by a process that has ended is taken
// over with a detail.
Report lockTempGr(const std::string& tempGrFile, ProcessLock& lock);

// Takes the lock of the result directory in the same way. A temp G(R) file
// whose lock file is the directory's (a temp file named like it) is covered
// by that lock already.
Report lockResultDirectory(const std::string& directory, const std::string& tempGrFile, ProcessLock& lock);

}  // namespace vexo
