/*
 * Encrypts and authenticates store values with AES-256-GCM through OpenSSL and derives entry names
 * with HMAC-SHA256. sealWith and openWith do the work on a context that initGcm has already given
 * its cipher and key. The free functions in crypto build such a context for each call, while
 * StoreCipher keeps one for each direction and reuses it. A sealed value is laid out as nonce,
 * ciphertext, tag, and failures surface as CryptoError.
 */
#include "data_providers/store/store_cipher.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstring>

namespace tvy {

namespace {

constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* u8(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

// Fetched once and kept for the life of the process, since an explicit fetch is a costly lookup in
// OpenSSL 3.
const EVP_CIPHER* aes256gcm()
{
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}

// With the key already set on `ctx` (or given), one GCM seal.
std::string sealWith(EVP_CIPHER_CTX* ctx, const unsigned char* key, std::string_view aad, std::string_view plain)
{
    // Sized once for all three parts: 5 bytes of plain text give 12 + 5 + 16 = 33 bytes, with the
    // ciphertext at offset 12 and the tag at offset 17.
    std::string out(kNonce + plain.size() + kTag, '\0');
    unsigned char* nonce = u8(out);
    if (RAND_bytes(nonce, int(kNonce)) != 1)
        throw CryptoError("no random bytes");
    int len = 0;
    // A null key keeps the one already in the context, so only the nonce changes between messages.
    // GCM takes the additional data before the text, passed with a null output pointer, and the
    // tag can be read only after the final call.
    if (EVP_EncryptInit_ex2(ctx, nullptr, key, nonce, nullptr) != 1
        || (!aad.empty() && EVP_EncryptUpdate(ctx, nullptr, &len, u8(aad), int(aad.size())) != 1)
        || EVP_EncryptUpdate(ctx, nonce + kNonce, &len, u8(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx, nonce + kNonce + len, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, int(kTag), nonce + kNonce + plain.size()) != 1)
        throw CryptoError("encryption failed");
    return out;
}

std::string openWith(EVP_CIPHER_CTX* ctx, const unsigned char* key, std::string_view aad, std::string_view sealed)
{
    // The shortest valid value is 28 bytes, a nonce and a tag around empty text. Without this
    // check the subtraction below would wrap around to a huge size.
    if (sealed.size() < kNonce + kTag)
        throw CryptoError("sealed value too short");
    const std::size_t n = sealed.size() - kNonce - kTag;
    std::string out(n, '\0');
    const unsigned char* nonce = u8(sealed);
    int len = 0;
    if (EVP_DecryptInit_ex2(ctx, nullptr, key, nonce, nullptr) != 1
        || (!aad.empty() && EVP_DecryptUpdate(ctx, nullptr, &len, u8(aad), int(aad.size())) != 1)
        || EVP_DecryptUpdate(ctx, u8(out), &len, nonce + kNonce, int(n)) != 1
        || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(kTag),
                               const_cast<unsigned char*>(nonce + kNonce + n))
               != 1)
        throw CryptoError("decryption failed");
    // The tag is compared here, after the text has been decrypted into `out`. Throwing on a
    // mismatch keeps unauthenticated text from reaching the caller, so `out` must not be used
    // before this point.
    if (EVP_DecryptFinal_ex(ctx, u8(out) + len, &len) != 1)
        throw CryptoError("the stored value failed authentication");
    return out;
}

// Sets cipher and key but no nonce; sealWith and openWith supply that per message. The nonce
// length belongs to the chosen cipher, so it is set after the cipher.
void initGcm(EVP_CIPHER_CTX* ctx, bool encrypt, const Key256& key)
{
    int ok = encrypt ? EVP_EncryptInit_ex2(ctx, aes256gcm(), key.data(), nullptr, nullptr)
                     : EVP_DecryptInit_ex2(ctx, aes256gcm(), key.data(), nullptr, nullptr);
    if (ok != 1 || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, int(kNonce), nullptr) != 1)
        throw CryptoError("cannot set up AES-256-GCM");
}

// Holds an HMAC context with the key loaded, so that several messages can be authenticated without
// loading the key again. The mac method is const but changes the context, so two threads must not
// use one object at once.
struct MacCtx {
    EVP_MAC_CTX* ctx = nullptr;
    explicit MacCtx(std::string_view key)
    {
        static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        ctx = EVP_MAC_CTX_new(mac);
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
        if (!ctx || EVP_MAC_init(ctx, u8(key), key.size(), params) != 1)
            throw CryptoError("cannot set up HMAC-SHA256");
    }
    ~MacCtx() { EVP_MAC_CTX_free(ctx); }
    // Re-initialising with no key keeps the key and starts a new message.
    std::string mac(std::string_view data) const
    {
        unsigned char out[32];
        std::size_t len = 0;
        if (EVP_MAC_init(ctx, nullptr, 0, nullptr) != 1 || EVP_MAC_update(ctx, u8(data), data.size()) != 1
            || EVP_MAC_final(ctx, out, &len, sizeof out) != 1)
            throw CryptoError("HMAC failed");
        return std::string(reinterpret_cast<char*>(out), len);
    }
};

Key256 toKey(std::string_view bytes)
{
    // Copies exactly 32 bytes, so the caller must pass at least that many; both sources used here,
    // randomBytes(32) and an HMAC-SHA256 result, have that length.
    Key256 k{};
    std::memcpy(k.data(), bytes.data(), k.size());
    return k;
}

} // namespace

namespace crypto {

std::string randomBytes(std::size_t n)
{
    std::string out(n, '\0');
    if (RAND_bytes(u8(out), int(n)) != 1)
        throw CryptoError("no random bytes");
    return out;
}

Key256 randomKey() { return toKey(randomBytes(32)); }

std::string hmacSha256(std::string_view key, std::string_view data) { return MacCtx(key).mac(data); }

std::string seal(const Key256& key, std::string_view aad, std::string_view plain)
{
    CipherCtx c;
    initGcm(c.ctx, true, key);
    return sealWith(c.ctx, nullptr, aad, plain);
}

std::string open(const Key256& key, std::string_view aad, std::string_view sealed)
{
    CipherCtx c;
    initGcm(c.ctx, false, key);
    return openWith(c.ctx, nullptr, aad, sealed);
}

std::string toBase64(std::string_view bytes)
{
    // Three input bytes become four characters, rounded up: a 32-byte HMAC gives 4 * ((32 + 2) /
    // 3) = 44 characters. EVP_EncodeBlock also writes a closing NUL, which falls on the string's
    // own terminator and is not counted in n.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(u8(out), u8(bytes), int(bytes.size()));
    out.resize(std::size_t(n));
    return out;
}

std::string fromBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        throw CryptoError("bad base64 length");
    std::size_t pad = 0;
    if (!text.empty() && text.back() == '=')
        pad = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    // EVP_DecodeBlock skips white space around the text, so the alphabet is checked here first.
    // Only the last one or two '=' are exempt: "A===" counts two as padding and is refused at the
    // second character.
    for (std::size_t i = 0, n = text.size() - pad; i < n; ++i) {
        const char c = text[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                        || c == '/';
        if (!ok)
            throw CryptoError("bad base64 character");
    }
    std::string out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(u8(out), u8(text), int(text.size()));
    if (n < 0)
        throw CryptoError("bad base64");
    // EVP_DecodeBlock counts padding as zero bytes. "QQ==" decodes to n = 3 with pad = 2, leaving
    // the single byte "A".
    out.resize(std::size_t(n) - pad);
    return out;
}

} // namespace crypto

// Derives separate subkeys for values and for names from the store key, so neither use shares a
// key with the other. The two label strings are part of the stored format: changing one would make
// existing values unreadable or existing names impossible to find.
struct StoreCipher::Impl {
    Key256 valueKey;
    MacCtx names;
    CipherCtx enc, dec;
    Impl(const Key256& storeKey, std::string_view storeKeyBytes)
        : valueKey(toKey(crypto::hmacSha256(storeKeyBytes, "telvoy store values"))),
          names(crypto::hmacSha256(storeKeyBytes, "telvoy store entry names"))
    {
        initGcm(enc.ctx, true, valueKey);
        initGcm(dec.ctx, false, valueKey);
    }
};

StoreCipher::StoreCipher(const Key256& storeKey)
    : d_(std::make_unique<Impl>(storeKey,
                                std::string_view(reinterpret_cast<const char*>(storeKey.data()), storeKey.size())))
{
}

StoreCipher::~StoreCipher() = default;

// The name has to come out the same each time for lookups to work, hence a keyed hash and not
// seal, whose random nonce gives a different result on each call.
std::string StoreCipher::entryName(std::string_view keyName) const
{
    return crypto::toBase64(d_->names.mac(keyName));
}

// Reuses the one encryption context although the method is const, so calls on the same object must
// not overlap.
std::string StoreCipher::seal(std::string_view aad, std::string_view plain) const
{
    return sealWith(d_->enc.ctx, nullptr, aad, plain);
}

std::string StoreCipher::open(std::string_view aad, std::string_view sealed) const
{
    return openWith(d_->dec.ctx, nullptr, aad, sealed);
}

} // namespace tvy
