#include "platform/sip/random.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tvy::sip {

namespace {

// Bytes of the cryptographic source, taken a block at a time: one call to it
// costs about as much as answering an INVITE, and a call needs several values.
class RandomBytes {
public:
    unsigned char next()
    {
        if (pos_ == buf_.size()) {
            if (RAND_bytes(buf_.data(), int(buf_.size())) != 1)
                throw std::runtime_error("no cryptographic random source");
            pos_ = 0;
        }
        unsigned char b = buf_[pos_];
        buf_[pos_++] = 0; // a value handed out is not kept
        return b;
    }

private:
    std::array<unsigned char, 512> buf_{};
    std::size_t pos_ = buf_.size();
};

RandomBytes& source()
{
    thread_local RandomBytes s;
    return s;
}

} // namespace

std::string randomToken(std::size_t n)
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    s.reserve(n);
    while (s.size() < n) {
        // 252 = 7 * 36: bytes above it would favour the first letters.
        const unsigned char b = source().next();
        if (b < 252)
            s.push_back(kChars[b % 36]);
    }
    return s;
}

int randomBetween(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo) + 1;
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v = 0;
    do {
        v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | source().next();
    } while (v >= limit);
    return int(std::int64_t(lo) + std::int64_t(v % span));
}

} // namespace tvy::sip
