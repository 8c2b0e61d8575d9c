#pragma once

// Digests carried by the sign-in and media requests, and a nonce. Digests are
// lower-case hexadecimal; texts are hashed as UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace tvy::crypto_helper {

std::string md5Hex(std::string_view text);
std::string sha256Hex(std::string_view text);

// Unix time in seconds, rounded to the nearest second, as decimal text.
std::string getTimestamp();
// Unix time of 00:00 UTC of the current UTC date.
std::int64_t getCurrentDayTimestamp();

// SHA-256 of (MD5 of login:realm:password) followed by the timestamp.
std::string getSIPEncodedPassword(std::string_view login, std::string_view password, std::string_view realm,
                                  std::string_view timestamp);
// SHA-256 of (MD5 of password) followed by the timestamp.
std::string getPAEncodedPassword(std::string_view password, std::string_view timestamp);
// SHA-256 of (MD5 of mediaId:dayTimestamp:messageId).
std::string getMediaFileHash(std::string_view mediaId, std::string_view messageId);

// 32 characters from a secure random source, uniform over the 64-character
// alphabet below.
inline constexpr std::string_view kNonceAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
std::string getNonce();

// Whether `signature` (64 bytes) is a valid Ed25519 signature of `message`
// under the public key `publicKeyBase64` (the 32-byte raw key, Base64). A key
// that is empty or malformed verifies nothing.
bool verifyEd25519(std::string_view message, std::string_view signature, std::string_view publicKeyBase64);

} // namespace tvy::crypto_helper
