// SHA-256 against the standard test vectors and around the padding's block
// boundaries, in pieces of every size, and of a file larger than one read.

#include "files/sha256.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vexo {

namespace {

struct Vector {
    std::string message;
    const char* digest;
};

const Vector VECTORS[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    // 448 bits: the length no longer fits the block, the padding takes a second.
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
};

const char MILLION_A[] = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

TEST(Sha256, GivesTheStandardDigestsWholeAndInPiecesOfEverySize) {
    for (const Vector& v : VECTORS) {
        EXPECT_EQ(sha256Hex(v.message), v.digest) << v.message.size() << " bytes";
        for (std::size_t piece = 1; piece <= v.message.size(); ++piece) {
            Sha256 hash;
            for (std::size_t at = 0; at < v.message.size(); at += piece)
                hash.update(v.message.data() + at, std::min(piece, v.message.size() - at));
            EXPECT_EQ(hexOf(hash.finish()), v.digest) << v.message.size() << " bytes in pieces of " << piece;
        }
    }
}

// A million bytes: many blocks, and more than one read of the descriptor.
TEST(Sha256, DigestsAFileToItsEnd) {
    std::string name = (std::filesystem::temp_directory_path() / "vexo-sha-XXXXXX").string();
    const int descriptor = mkstemp(name.data());
    ASSERT_GE(descriptor, 0);
    std::ofstream(name, std::ios::binary) << std::string(1000000, 'a');
    const FileDigest digest = digestOfDescriptor(descriptor);
    close(descriptor);
    std::filesystem::remove(name);
    EXPECT_EQ(digest.error, 0);
    EXPECT_EQ(digest.size, 1000000u);
    EXPECT_EQ(digest.sha256, MILLION_A);
}

TEST(Sha256, ReportsADescriptorThatCannotBeRead) {
    const FileDigest digest = digestOfDescriptor(-1);
    EXPECT_EQ(digest.error, EBADF);
    EXPECT_TRUE(digest.sha256.empty());
}

}  // namespace

}  // namespace vexo
