#pragma once

#include "data_providers/store/file_local_storage.h"

namespace tvy {

// Entries in plain text: the entry name is the key, the value its JSON text.
// Used only when the debug flag turns encryption off.
class PreferencesLocalStorage final : public FileLocalStorage {
public:
    explicit PreferencesLocalStorage(const LocalStorageOptions& options = {});
    Task<void> init() override;

protected:
    std::string entryName(const std::string& key) const override { return key; }
    std::string sealValue(const std::string&, const std::string& json) const override { return json; }
    std::string openValue(const std::string&, const std::string& stored) const override { return stored; }
};

} // namespace tvy
