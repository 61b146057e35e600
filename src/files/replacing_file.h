#pragma once
// Writing a file so that a kill, a crash or a full disk never leaves it
// truncated: the contents go to a new file beside it, which replaces it only
// once all of them are on the disk. A replaced file keeps its mode, and a
// symbolic link is written through: its target is replaced.

#include <cstdio>
#include <functional>

#include "model/report.h"

namespace vexo {

// Calls writeContents with a stdio stream on the new file. On any failure the
// new file is removed, fileName stays as it was, and the report's one detail
// names the file and the reason; the caller goes on either way. SIGINT, SIGTERM,
// SIGHUP and SIGQUIT wait until the file is in place.
Report writeFileReplacing(const char* fileName, const std::function<void(FILE*)>& writeContents);

}  // namespace vexo
