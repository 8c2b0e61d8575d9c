#include "data_providers/store/encrypted_local_storage.h"

#include "base/app_logs.h"
#include "data_providers/store/atomic_file.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tvy {

namespace {

constexpr std::string_view kWrapAad = "telvoy store key";

std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

Key256 keyFrom(std::string_view bytes)
{
    Key256 k{};
    std::memcpy(k.data(), bytes.data(), k.size());
    return k;
}

std::string_view bytesOf(const Key256& k) { return {reinterpret_cast<const char*>(k.data()), k.size()}; }

std::string trimmed(std::string s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

} // namespace

EncryptedLocalStorage::EncryptedLocalStorage(const LocalStorageOptions& options) : FileLocalStorage(options) {}

EncryptedLocalStorage::~EncryptedLocalStorage() = default;

std::string EncryptedLocalStorage::readDeviceId() const
{
    try {
        auto text = readWholeFile(options_.machineIdPath);
        if (!text)
            throw std::runtime_error("cannot read " + options_.machineIdPath);
        std::string id = trimmed(*text);
        if (id.empty())
            throw std::runtime_error("empty machine id");
        return id;
    } catch (const std::exception& e) {
        log.e(this, "_getDeviceId", e);
        return kCheckEntry;
    }
}

std::optional<Key256> EncryptedLocalStorage::keyEncryptionKey(bool create)
{
    const std::string path = options_.folder + "/" + kKeyFileName;
    removeStaleTemporaries(path);
    if (auto bytes = readWholeFile(path); bytes && bytes->size() == 32) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
            log.w(this, "keyEncryptionKey: key file readable by others, restricting it");
            ::chmod(path.c_str(), 0600);
        }
        return keyFrom(*bytes);
    }
    if (!create)
        return std::nullopt;
    Key256 kek = crypto::randomKey();
    writeFileAtomically(path, bytesOf(kek), 0600);
    return kek;
}

std::string EncryptedLocalStorage::wrap(const Key256& key)
{
    auto kek = keyEncryptionKey(true);
    return crypto::toBase64(crypto::seal(*kek, kWrapAad, bytesOf(key)));
}

std::optional<Key256> EncryptedLocalStorage::readKey(bool& rewrap)
{
    rewrap = false;
    try {
        const std::string* entry = file_.find(kKeyEntry);
        if (!entry || entry->empty())
            return std::nullopt;
        std::string bytes = crypto::fromBase64(*entry);
        if (bytes.size() == 32) { // an older store kept the key bare
            rewrap = true;
            return keyFrom(bytes);
        }
        auto kek = keyEncryptionKey(false);
        if (!kek)
            throw std::runtime_error("the key-encryption key is missing");
        std::string key = crypto::open(*kek, kWrapAad, bytes);
        if (key.size() != 32)
            throw std::runtime_error("the unwrapped key has a wrong size");
        return keyFrom(key);
    } catch (const std::exception& e) {
        log.e(this, "_readKey", e);
        return std::nullopt;
    }
}

bool EncryptedLocalStorage::check()
{
    try {
        const std::string* entry = file_.find(kCheckEntry);
        if (!entry || entry->empty())
            return false;
        return cipher_->open(kCheckEntry, crypto::fromBase64(*entry)) == deviceId_;
    } catch (const std::exception& e) {
        log.e(this, "_readCheck", e);
        return false;
    }
}

Task<void> EncryptedLocalStorage::setupNewCipher()
{
    log.d(this, "_setupNewEncrypter");
    Key256 key = crypto::randomKey();
    file_.put(kKeyEntry, wrap(key));
    cipher_ = std::make_unique<StoreCipher>(key);
    names_.clear();
    file_.put(kCheckEntry, crypto::toBase64(cipher_->seal(kCheckEntry, deviceId_)));
    Task<void> write = committed("_setNewKey");
    co_await write;
}

Task<void> EncryptedLocalStorage::init()
{
    log.d(this, "init");
    deviceId_ = readDeviceId();
    file_.load(); // a file that is not JSON fails init with StorageFormatError

    bool passed = false;
    bool rewrap = false;
    try {
        if (auto key = readKey(rewrap)) {
            cipher_ = std::make_unique<StoreCipher>(*key);
            names_.clear();
            passed = check();
            if (passed && rewrap) {
                file_.put(kKeyEntry, wrap(*key));
                Task<void> write = committed("_readKey");
                co_await write;
            }
        }
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_setEncrypter", e);
        passed = false;
    }
    if (passed)
        co_return;

    // Start afresh, but only with what is ours: other entries of the file
    // belong to someone else.
    cipher_.reset();
    if (file_.eraseWithPrefix(kPrefix) > 0)
        log.w(this, "init: the store did not match this machine or its key; its entries were removed");
    Task<void> setup = setupNewCipher();
    co_await setup;
}

const StoreCipher& EncryptedLocalStorage::cipher() const
{
    if (!cipher_)
        throw std::logic_error("the encrypted store is used before init()");
    return *cipher_;
}

std::string EncryptedLocalStorage::entryName(const std::string& key) const
{
    if (auto it = names_.find(key); it != names_.end())
        return it->second;
    std::string name = kPrefix + cipher().entryName(key);
    if (names_.size() < 256)
        names_.emplace(key, name);
    return name;
}

std::string EncryptedLocalStorage::sealValue(const std::string& entryName, const std::string& json) const
{
    return crypto::toBase64(cipher().seal(entryName, json));
}

std::string EncryptedLocalStorage::openValue(const std::string& entryName, const std::string& stored) const
{
    return cipher().open(entryName, crypto::fromBase64(stored));
}

} // namespace tvy
