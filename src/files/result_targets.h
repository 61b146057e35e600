#pragma once
// Checks of the files a run will write, made before it starts, so that hours
// of work never end in a file that cannot be written or in a lost input.

#include <string>
#include <vector>

#include "vexo/report.h"

namespace vexo {

// Refuses a result file that is the INI file or the data file (the same
// name, or the same file by device and inode, links followed), one that
// exists and cannot be replaced, and one whose directory takes no new file.
Report checkResultFiles(const std::string& iniFile, const std::string& dataFile,
                        const std::vector<std::string>& resultFiles);

// Removes what writers that have ended left half-written beside the result
// files; called once the run holds its locks.
void removeLeftoverTemporaryFiles(const std::vector<std::string>& resultFiles);

}  // namespace vexo
