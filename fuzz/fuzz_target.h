#pragma once
// What the three fuzz targets share: the input as a file (the readers open
// files by name), a reader run that must either go on or refuse with a
// message, and the failure of a checked property.

#include <cstddef>
#include <cstdint>
#include <string>

#include "vexo/report.h"

namespace vexo {

// Writes the input to a file in this process's scratch directory and
// returns its name.
const char* writeFuzzInput(const uint8_t* data, size_t size);

// Another file name in the scratch directory.
std::string scratchFileName(const char* name);

// What a reader reported: true when it goes on; false when it refused,
// which must come with a message. Every detail must be one line.
bool readerWentOn(const Report& report);

// Reports a broken property and aborts, which libFuzzer records as a crash.
[[noreturn]] void propertyBroken(const std::string& what);

}  // namespace vexo
