#pragma once
// Where a result file is really written, and the directory it goes into.

#include <string>

namespace vexo {

// The path that writing to fileName replaces: a symbolic link is followed
// to its target (which need not exist yet), so that the link stays a link.
// A chain of links is followed as the system would, up to its limit.
std::string writtenPath(const std::string& fileName);

// The directory of a path: "." for a bare name.
std::string directoryOf(const std::string& path);

// Whether writing to one name would replace the file that the other names:
// the same written path (links followed, ./ and .. resolved), or the same
// device and inode (a hard link).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace vexo
