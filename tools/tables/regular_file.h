#pragma once
// The whole text of an input file, read only when it is a regular file of bounded size: a FIFO would block the
// reader, and a device or a file that grows without end would take memory without bound.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tables {

// what() is the whole message, file name included: "cannot open NAME: reason" or "cannot read NAME: reason".
struct FileFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Links are followed. A FIFO, a device, a directory or a socket is refused without being read, and a file of more
// than maxBytes without reading more than maxBytes + 1 of it; the caller chooses the bound. Throws FileFailure.
std::string readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace tables
