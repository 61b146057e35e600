/*
 * Computes SHA-256 digests piece by piece. update cuts its input into 64-byte blocks and compress
 * folds each into state_, while block_ keeps the filled_ bytes left over between calls. finish
 * pads through update as well, then reads the digest out of state_. The helpers below run a fresh
 * object over a string or a descriptor and return the digest as hexadecimal text.
 */
#include "files/sha256.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vexo {

namespace {

constexpr std::array<std::uint32_t, 64> ROUND_CONSTANTS = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::array<std::uint32_t, 8> INITIAL_STATE = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined.
constexpr std::uint32_t rotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256() : state_(INITIAL_STATE) {}

void Sha256::compress(const std::uint8_t* block) {
    std::uint32_t w[64];
    // Words are built byte by byte, high byte first, so the host's byte order does not matter: 61
    // 62 63 80 gives 0x61626380.
    for (int t = 0; t < 16; ++t)
        w[t] = std::uint32_t{block[4 * t]} << 24 | std::uint32_t{block[4 * t + 1]} << 16 |
               std::uint32_t{block[4 * t + 2]} << 8 | std::uint32_t{block[4 * t + 3]};
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = rotateRight(w[t - 15], 7) ^ rotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = rotateRight(w[t - 2], 17) ^ rotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t t1 = h + (rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25)) +
                                 ((e & f) ^ (~e & g)) + ROUND_CONSTANTS[t] + w[t];
        const std::uint32_t t2 =
            (rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable is copied on before it is overwritten, and e needs d
        // before d takes c.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the old state, modulo 2^32, chains this block to all earlier ones.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::update(const void* bytes, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    length_ += count;
    if (filled_ > 0) {
        // Tops up a partial block first: with filled_ 60 and count 10, 4 bytes complete it and 6
        // go on to the code below.
        const std::size_t taken = std::min(count, block_.size() - filled_);
        std::memcpy(block_.data() + filled_, in, taken);
        filled_ += taken;
        in += taken;
        count -= taken;
        // Without this return the copy at the end would overwrite the start of block_ and lose the
        // bytes held there.
        if (filled_ < block_.size()) return;
        compress(block_.data());
        filled_ = 0;
    }
    for (; count >= block_.size(); in += block_.size(), count -= block_.size()) compress(in);
    // Fewer than 64 bytes remain here, so filled_ stays below the block size between calls.
    std::memcpy(block_.data(), in, count);
    filled_ = count;
}

std::array<std::uint8_t, 32> Sha256::finish() {
    // Taken before the padding, because update adds the padding bytes to length_ too.
    const std::uint64_t bits = length_ * 8;
    // A 1 bit, zeros to 56 bytes modulo 64, and the length in bits.
    const std::uint8_t one = 0x80;
    update(&one, 1);
    // The zeros may run into a further block: after 60 message bytes, the 0x80 makes 61, 3 zeros
    // complete that block and 56 more open the next.
    const std::uint8_t zero = 0;
    while (filled_ != 56) update(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    // These 8 bytes fill the block from 56 to 64, so update compresses it and state_ is final.
    update(length, 8);
    std::array<std::uint8_t, 32> digest{};
    // High byte first again: byte 5 is state_[1] >> 16.
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

std::string hexOf(const std::array<std::uint8_t, 32>& digest) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 15];
    }
    return text;
}

std::string sha256Hex(const std::string& bytes) {
    Sha256 hash;
    hash.update(bytes.data(), bytes.size());
    return hexOf(hash.finish());
}

// Reads from the descriptor's current offset and leaves it open.
FileDigest digestOfDescriptor(int descriptor) {
    Sha256 hash;
    FileDigest digest;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            // Drops the bytes counted so far, so a failed read never passes for a shorter file.
            return {0, {}, errno};
        }
        hash.update(buffer, static_cast<std::size_t>(got));
        digest.size += static_cast<std::uint64_t>(got);
    }
    digest.sha256 = hexOf(hash.finish());
    return digest;
}

}  // namespace vexo
