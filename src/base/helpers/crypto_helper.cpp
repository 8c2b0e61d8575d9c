/*
 * Computes the salted digests and nonces used for sign-in and media requests, and verifies Ed25519
 * signatures, all through OpenSSL. Time comes from clock(), so replacing that clock also controls
 * the timestamps and the media hash. The password and media digests hash in two steps: MD5 first,
 * then SHA-256 over the MD5's hexadecimal text, not its raw bytes. Failures of hashing or of the
 * random source throw, while verification answers false.
 */
#include "base/helpers/crypto_helper.h"

#include "platform/async/clock.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>

#include <array>
#include <memory>
#include <stdexcept>

namespace tvy::crypto_helper {

namespace {
std::string digestHex(const EVP_MD* md, std::string_view text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), out.data(), &len, md, nullptr) != 1)
        throw std::runtime_error("digest failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string s;
    s.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first, so byte 0x0A becomes "0a" and the 16 bytes of an MD5 become 32
        // characters.
        s += hex[out[i] >> 4];
        s += hex[out[i] & 0xF];
    }
    return s;
}

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
}
} // namespace

std::string md5Hex(std::string_view text) { return digestHex(EVP_md5(), text); }
std::string sha256Hex(std::string_view text) { return digestHex(EVP_sha256(), text); }

std::string getTimestamp()
{
    const std::int64_t ms = nowMs();
    // Adding half a second before the truncating division rounds: 1499 ms gives 1, 1500 ms gives
    // 2.
    return std::to_string((ms + 500) / 1000);
}

std::int64_t getCurrentDayTimestamp()
{
    const std::int64_t secs = nowMs() / 1000;
    // Subtracts the seconds since midnight: 100000 leaves 13600 and gives 86400. The second modulo
    // keeps the remainder non-negative for times before 1970.
    return secs - (((secs % 86400) + 86400) % 86400);
}

std::string getSIPEncodedPassword(std::string_view login, std::string_view password, std::string_view realm,
                                  std::string_view timestamp)
{
    std::string inner;
    // The hashed order is login, realm, password, unlike the parameter order.
    inner.append(login).append(":").append(realm).append(":").append(password);
    return sha256Hex(md5Hex(inner) + std::string(timestamp));
}

std::string getPAEncodedPassword(std::string_view password, std::string_view timestamp)
{
    return sha256Hex(md5Hex(password) + std::string(timestamp));
}

std::string getMediaFileHash(std::string_view mediaId, std::string_view messageId)
{
    std::string inner;
    // The day's timestamp is part of the input, so the same ids give a different hash after 00:00
    // UTC.
    inner.append(mediaId).append(":").append(std::to_string(getCurrentDayTimestamp())).append(":").append(messageId);
    return sha256Hex(md5Hex(inner));
}

std::string getNonce()
{
    std::array<unsigned char, 32> bytes{};
    // Without this check a failed draw would leave the zero-filled buffer, and the nonce would be
    // predictable.
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        throw std::runtime_error("no secure random source");
    std::string out;
    out.reserve(bytes.size());
    // 64 divides 256: taking six bits of a byte keeps the draw uniform.
    for (unsigned char b : bytes)
        out += kNonceAlphabet[b & 63];
    return out;
}

bool verifyEd25519(std::string_view message, std::string_view signature, std::string_view publicKeyBase64)
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(publicKeyBase64.data(), qsizetype(publicKeyBase64.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // An empty key decodes without error, so the length test is what rejects it.
    if (!decoded || decoded.decoded.size() != 32 || signature.size() != 64)
        return false;
    const QByteArray& raw = decoded.decoded;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()),
                                    std::size_t(raw.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL takes the message in one
    // EVP_DigestVerify call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a valid signature; 0 and negative results both count as failure.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

} // namespace tvy::crypto_helper
