#pragma once

// The cryptography of the encrypted store: AES-256-GCM with a fresh random
// 96-bit nonce for every sealed value (stored as nonce | ciphertext | tag),
// and entry names derived with HMAC-SHA256, so no two entries share a
// keystream and any change to a stored value is detected.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvy {

struct CryptoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Key256 = std::array<std::uint8_t, 32>;

namespace crypto {
// Bytes from the operating system's secure random source.
std::string randomBytes(std::size_t n);
Key256 randomKey();
std::string hmacSha256(std::string_view key, std::string_view data);
// Seals `plain` under `key` with `aad` bound to it; fresh nonce each call.
std::string seal(const Key256& key, std::string_view aad, std::string_view plain);
// Opens a sealed value; throws CryptoError when it was changed or the key or
// `aad` differ.
std::string open(const Key256& key, std::string_view aad, std::string_view sealed);
std::string toBase64(std::string_view bytes);
// Standard alphabet with padding; throws CryptoError on anything else.
std::string fromBase64(std::string_view text);
} // namespace crypto

// Subkeys of one store key, with prepared contexts for the hot paths.
class StoreCipher {
public:
    explicit StoreCipher(const Key256& storeKey);
    ~StoreCipher();
    StoreCipher(const StoreCipher&) = delete;
    StoreCipher& operator=(const StoreCipher&) = delete;

    // base64 of HMAC-SHA256(name key, key name): stable for the store key.
    std::string entryName(std::string_view keyName) const;
    std::string seal(std::string_view aad, std::string_view plain) const;
    std::string open(std::string_view aad, std::string_view sealed) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace tvy
