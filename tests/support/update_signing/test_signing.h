#pragma once

// The test key pair of the update files (test_update_key.pem, the public key
// in test_update_key.pub.b64): tests and the local stack sign with it.
// Needs OpenSSL::Crypto.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace tvy::test {

// The folder of the key pair.
inline QString updateSigningDir(const QString& sourceDir) { return sourceDir + "/tests/support/update_signing"; }

inline std::string testUpdatePublicKey(const QString& sourceDir)
{
    QFile f(updateSigningDir(sourceDir) + "/test_update_key.pub.b64");
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no test public key");
    return f.readAll().trimmed().toStdString();
}

// The detached signature (64 bytes) of `data` under the test private key.
inline QByteArray signWithTestKey(const QString& sourceDir, const QByteArray& data)
{
    QFile f(updateSigningDir(sourceDir) + "/test_update_key.pem");
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no test private key");
    const QByteArray pem = f.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray sig(64, '\0');
    std::size_t len = std::size_t(sig.size());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())) != 1)
        throw std::runtime_error("signing failed");
    return sig;
}

} // namespace tvy::test
