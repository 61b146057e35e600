#pragma once
// SHA-256 (FIPS 180-4), so that run-info.txt can name the data file by its
// contents with nothing beyond the standard library and POSIX.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vexo {

class Sha256 {
public:
    Sha256();
    // Bytes in any pieces: the digest depends only on their concatenation.
    void update(const void* bytes, std::size_t count);
    // The digest of everything given; the object is spent afterwards.
    std::array<std::uint8_t, 32> finish();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t filled_ = 0;
    std::uint64_t length_ = 0;  // bytes so far
};

// Lower-case hexadecimal, two digits a byte.
std::string hexOf(const std::array<std::uint8_t, 32>& digest);

std::string sha256Hex(const std::string& bytes);

// A file's size and digest, read from a descriptor to its end.
struct FileDigest {
    std::uint64_t size = 0;
    std::string sha256;
    int error = 0;  // errno of a read that failed; size and sha256 are then unset
};
FileDigest digestOfDescriptor(int descriptor);

}  // namespace vexo
