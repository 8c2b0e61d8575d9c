#include "data_providers/store/file_local_storage.h"

#include "base/app_logs.h"

#include <QDir>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace tvy {

std::string defaultStorageFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir.toStdString();
}

namespace {
LocalStorageOptions withDefaults(LocalStorageOptions o)
{
    if (o.folder.empty())
        o.folder = defaultStorageFolder();
    else
        QDir().mkpath(QString::fromStdString(o.folder));
    if (o.machineIdPath.empty())
        o.machineIdPath = "/etc/machine-id";
    return o;
}
} // namespace

FileLocalStorage::FileLocalStorage(const LocalStorageOptions& options)
    : file_(withDefaults(options).folder + "/" + kPreferencesFileName, options.writer), options_(withDefaults(options))
{
}

FileLocalStorage::~FileLocalStorage()
{
    try {
        file_.close();
    } catch (const std::exception& e) {
        log.e("LocalStorage", "flush", e);
    }
}

std::optional<nlohmann::ordered_json> FileLocalStorage::get(const std::string& key)
{
    log.d(this, "get");
    try {
        const std::string name = entryName(key);
        const std::string* stored = file_.find(name);
        if (!stored)
            return std::nullopt;
        auto value = nlohmann::ordered_json::parse(openValue(name, *stored));
        if (!value.is_object())
            throw std::runtime_error("the stored value is not a JSON object");
        return value;
    } catch (const std::exception& e) {
        log.e(this, "get", e);
        return std::nullopt;
    }
}

Task<void> FileLocalStorage::committed(const char* operation)
{
    // The commit is made here, not passed in as a temporary (the compiler
    // note of docs/conventions.md).
    Task<void> write = file_.commit();
    try {
        co_await write;
    } catch (const std::exception& e) {
        log.e(this, operation, e);
        throw;
    }
}

Task<void> FileLocalStorage::set(const std::string& key, const nlohmann::ordered_json& value)
{
    log.d(this, "set");
    try {
        const std::string name = entryName(key);
        file_.put(name, sealValue(name, value.dump()));
    } catch (const std::exception& e) {
        log.e(this, "set", e);
        throw; // fails the Task: the value was not stored
    }
    Task<void> write = committed("set");
    co_await write;
}

Task<void> FileLocalStorage::remove(const std::string& key)
{
    log.d(this, "remove");
    bool erased = false;
    try {
        erased = file_.erase(entryName(key));
    } catch (const std::exception& e) {
        log.e(this, "remove", e);
        throw;
    }
    if (!erased) {
        // The file on disk stays as it is: rewriting it would only cost a
        // synced write, and a start without a signed-in agent clears the
        // agent's keys, long gone, before its first frame. What was changed
        // before is still awaited.
        Task<void> pending = file_.flush();
        co_await pending;
        co_return;
    }
    Task<void> write = committed("remove");
    co_await write;
}

Task<void> FileLocalStorage::reload()
{
    log.d(this, "reload");
    try {
        Task<void> pending = file_.flush();
        co_await pending;
    } catch (const std::exception& e) {
        log.e(this, "reload", e); // unsaved changes of ours are dropped by the reload
    }
    try {
        file_.load();
    } catch (const std::exception& e) {
        log.e(this, "reload", e);
    }
}

Task<void> FileLocalStorage::flush()
{
    Task<void> write = file_.flush();
    try {
        co_await write;
    } catch (const std::exception& e) {
        log.e(this, "flush", e);
        throw;
    }
}

void FileLocalStorage::flushNow()
{
    try {
        file_.flushNow();
    } catch (const std::exception& e) {
        log.e(this, "flush", e);
        throw;
    }
}

std::uint64_t FileLocalStorage::revision() const { return file_.revision(); }

} // namespace tvy
