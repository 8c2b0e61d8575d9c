#pragma once

#include "data_providers/store/file_local_storage.h"
#include "data_providers/store/store_cipher.h"

#include <memory>
#include <optional>
#include <unordered_map>

namespace tvy {

// The default store. Entry names are "vault." + base64 HMAC-SHA256 of the
// key; values are AES-256-GCM sealed (fresh nonce each, the entry name bound
// as associated data). Three internal entries:
//   "vault.ts"  the store key, wrapped (sealed under the key-encryption key
//               kept in "store.key", mode 0600, beside the file); an entry
//               holding the bare 32 bytes (older stores) is rewrapped
//   "vault.tt"  the machine id, sealed: binds the store to this machine
// When the key cannot be read or the check fails (a file copied from another
// machine, a changed machine id, a lost key), the store's own entries are
// removed and a new key is made; other entries of the file are left alone.
class EncryptedLocalStorage final : public FileLocalStorage {
public:
    static constexpr const char* kPrefix = "vault.";
    static constexpr const char* kKeyEntry = "vault.ts";
    static constexpr const char* kCheckEntry = "vault.tt";
    static constexpr const char* kKeyFileName = "store.key";

    explicit EncryptedLocalStorage(const LocalStorageOptions& options = {});
    ~EncryptedLocalStorage() override;
    Task<void> init() override;

protected:
    std::string entryName(const std::string& key) const override;
    std::string sealValue(const std::string& entryName, const std::string& json) const override;
    std::string openValue(const std::string& entryName, const std::string& stored) const override;

private:
    std::string readDeviceId() const;
    // The key-encryption key from its file; made (and written) when absent or
    // unusable and `create` is set.
    std::optional<Key256> keyEncryptionKey(bool create);
    // The store key of the key entry, or nothing. Sets `rewrap` for a bare key.
    std::optional<Key256> readKey(bool& rewrap);
    bool check();
    std::string wrap(const Key256& key);
    Task<void> setupNewCipher();
    const StoreCipher& cipher() const;

    std::string deviceId_;
    std::unique_ptr<StoreCipher> cipher_;
    // Entry names per key: a pure function of the store key, so they are
    // kept until the key changes (the application uses a handful of keys).
    mutable std::unordered_map<std::string, std::string> names_;
};

} // namespace tvy
