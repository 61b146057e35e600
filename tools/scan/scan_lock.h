#pragma once
// One vexo-scan at a time in a scan directory: a second one would prepare its
// runs afresh under the first one's and leave it nothing to score.
#include <filesystem>

#include "files/process_lock.h"

namespace scan {

inline constexpr const char* scanLockFile = "vexo-scan.lock";

// Makes the directory when it is missing and takes its lock, held for as long
// as lock lives. Throws std::runtime_error when another process holds it
// (naming its id) or the lock file cannot be made. A lock left by a process
// that has ended is taken over, with a note on stderr.
void lockScanDirectory(const std::filesystem::path& dir, vexo::ProcessLock& lock);

}  // namespace scan
