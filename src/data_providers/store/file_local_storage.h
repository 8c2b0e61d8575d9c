#pragma once

#include "data_providers/store/local_storage.h"

namespace tvy {

// The common body of both stores: one preferences file, entry names and
// values mapped by the subclass.
class FileLocalStorage : public LocalStorage {
public:
    std::optional<nlohmann::ordered_json> get(const std::string& key) override;
    Task<void> set(const std::string& key, const nlohmann::ordered_json& value) override;
    Task<void> remove(const std::string& key) override;
    Task<void> reload() override;
    Task<void> flush() override;
    void flushNow() override;
    std::uint64_t revision() const override;

    const std::string& filePath() const { return file_.path(); }

protected:
    explicit FileLocalStorage(const LocalStorageOptions& options);
    ~FileLocalStorage() override;

    virtual std::string entryName(const std::string& key) const = 0;
    virtual std::string sealValue(const std::string& entryName, const std::string& json) const = 0;
    virtual std::string openValue(const std::string& entryName, const std::string& stored) const = 0;

    // Commits the memory copy; a failed write is logged under `operation`
    // and fails the Task.
    Task<void> committed(const char* operation);

    PreferencesFile file_;
    LocalStorageOptions options_;
};

} // namespace tvy
