#include "data_providers/store/local_storage_factory.h"

#include "data_providers/store/encrypted_local_storage.h"
#include "data_providers/store/preferences_local_storage.h"

namespace tvy {

std::unique_ptr<LocalStorage> createLocalStorage(bool encryption, const LocalStorageOptions& options)
{
    if (encryption)
        return std::make_unique<EncryptedLocalStorage>(options);
    return std::make_unique<PreferencesLocalStorage>(options);
}

} // namespace tvy
