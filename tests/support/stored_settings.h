#pragma once

// The settings document as the controllers read it: the real settings
// repository over the encrypted store in a temporary folder. A test changes
// the document as the settings screens do, through the repository, and the
// controller reads it back the way it does in the program.

#include "data_providers/store/encrypted_local_storage.h"
#include "data_providers/store/settings_data_provider.h"
#include "repositories/settings/settings_repository.h"
#include "support/event_loop.h"

#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tvy::test {

class StoredSettings {
public:
    StoredSettings()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder for the settings store");
        const std::string folder = dir_.path().toStdString();
        std::ofstream(folder + "/machine-id") << "abc\n";
        storage_ = std::make_unique<EncryptedLocalStorage>(LocalStorageOptions{folder, {}, folder + "/machine-id"});
        await(storage_->init());
        provider_ = std::make_unique<SettingsDataProvider>(*storage_);
        repository_ = std::make_unique<SettingsRepository>(*provider_);
    }
    ~StoredSettings()
    {
        repository_.reset();
        await(storage_->flush());
    }
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    SettingsRepository& repository() { return *repository_; }
    operator SettingsRepository&() { return *repository_; }

    // The document as stored (the defaults until a change).
    Settings value() { return repository_->getSettings(); }
    // Edits the stored document; the store's memory copy changes at once,
    // its file in the background.
    void change(const std::function<void(Settings&)>& edit)
    {
        Settings next = value();
        edit(next);
        (void)repository_->setSettings(next);
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<EncryptedLocalStorage> storage_;
    std::unique_ptr<SettingsDataProvider> provider_;
    std::unique_ptr<SettingsRepository> repository_;
};

} // namespace tvy::test
