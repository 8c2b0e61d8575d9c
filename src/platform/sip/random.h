#pragma once

// Values taken from the cryptographic random source: branches, tags,
// Call-IDs and cnonces must not be guessable by anyone who saw earlier ones.

#include <cstddef>
#include <string>

namespace tvy::sip {

// `n` characters of [a-z0-9].
std::string randomToken(std::size_t n);
// A whole number in [lo, hi].
int randomBetween(int lo, int hi);

} // namespace tvy::sip
