#include "platform/sip/random.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tvy::sip {

namespace {

void fill(unsigned char* out, std::size_t n)
{
    if (RAND_bytes(out, int(n)) != 1)
        throw std::runtime_error("no cryptographic random source");
}

} // namespace

std::string randomToken(std::size_t n)
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    s.reserve(n);
    std::array<unsigned char, 64> buf{};
    while (s.size() < n) {
        fill(buf.data(), buf.size());
        for (unsigned char b : buf) {
            // 252 = 7 * 36: bytes above it would favour the first letters.
            if (b < 252 && s.size() < n)
                s.push_back(kChars[b % 36]);
        }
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
        fill(reinterpret_cast<unsigned char*>(&v), sizeof v);
    } while (v >= limit);
    return int(std::int64_t(lo) + std::int64_t(v % span));
}

} // namespace tvy::sip
