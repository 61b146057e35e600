#pragma once
// Writing a file so that a kill, a crash or a full disk never leaves it
// truncated: the contents go to a new file beside it, which replaces it only
// once all of them are on the disk. A replaced file keeps its mode, and a
// symbolic link is written through: its target is replaced.

#include <cstdio>
#include <functional>
#include <string>

#include "vexo/report.h"

namespace vexo {

// Calls writeContents with a stdio stream on the new file. On any failure the
// new file is removed, fileName stays as it was, and the report's one detail
// names the file and the reason; the caller goes on either way. Signals wait
// until the file is in place.
Report writeFileReplacing(const char* fileName, const std::function<void(FILE*)>& writeContents);

// The errno for which the file at target (links already followed) could not
// be replaced, or 0: a file that exists must be writable by this process and
// no directory.
int replacementError(const std::string& target);

// The errno for which no new file could be made in directory, or 0: tried
// with a file made and removed at once, so that nothing the mode bits do not
// show (a read-only mount, an ACL, a full inode table) is missed.
int newFileError(const std::string& directory);

// Removes the temporary files that writers which have ended (killed before
// their rename) left in directory.
void removeEndedWritersFiles(const std::string& directory);

}  // namespace vexo
