/*
 * Stores the signed-in user as JSON and reads it back, upgrading on the way a record whose
 * "appStatus" is still a number. getUser checks the raw JSON first: an old record goes through
 * MigrationHelper, which converts it, writes it back and parses it, and other records are parsed
 * directly. Failures are logged and read as no user. setUser also counts changes and signals them,
 * which the migration's write does not.
 */
#include "data_providers/store/user_data_provider.h"

#include "base/app_logs.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tvy {

namespace {
// For log lines only: the JSON library calls integers and fractions alike "number", and the
// migration depends on telling them apart.
const char* typeName(const Json& j)
{
    if (j.is_number_integer())
        return "int";
    return j.type_name();
}
} // namespace

std::optional<User> UserDataProvider::getUser()
{
    log.d(this, "getUser");
    try {
        auto data = storage_.get("_user");
        if (!data)
            return std::nullopt;
        if (MigrationHelper::isMigrationNeeded(*data)) {
            log.d(this, "getUser: Detected old int format for appStatus, migrating...");
            return MigrationHelper::migrateOldUserData(*data, storage_);
        }
        return User::fromJson(*data);
    } catch (const std::exception& e) {
        log.e(this, "getUser", e);
        return std::nullopt;
    }
}

// An unreadable record throws here as well, because getUser reports it the same way as an absent
// one.
User UserDataProvider::requireUser()
{
    auto user = getUser();
    if (!user)
        throw std::logic_error("no signed-in user");
    return *user;
}

Task<void> UserDataProvider::setUser(const User& user)
{
    log.d(this, "setUser");
    // The write is handed to the store before the signal goes out, so a slot that calls getUser in
    // response finds the new user.
    Task<void> write = storage_.set("_user", user.toJson());
    ++userChanges_;
    emit userChangesChanged(userChanges_);
    return write;
}

Task<void> UserDataProvider::clear()
{
    log.d(this, "clear");
    return storage_.remove("_user");
}

bool MigrationHelper::isMigrationNeeded(const Json& data)
{
    if (!data.is_object())
        return false;
    auto it = data.find("appStatus");
    // After conversion "appStatus" is an object, so a migrated record is not picked up again.
    return it != data.end() && it->is_number_integer();
}

std::optional<User> MigrationHelper::migrateOldUserData(const Json& data, LocalStorage& storage)
{
    constexpr const char* tag = "MigrationHelper";
    log.d(tag, std::string("migrateOldUserData: Starting migration with data type: ") + typeName(data));
    if (!data.is_object()) {
        log.d(tag, "migrateOldUserData: Data is not Map, returning null");
        return std::nullopt;
    }
    Json copy = data;
    // Both branches yield a separate value, not a reference into `copy`, so replacing "appStatus"
    // below does not disturb it.
    const Json& status = copy.contains("appStatus") ? copy["appStatus"] : Json();
    log.d(tag, std::string("migrateOldUserData: Data is Map, appStatus type: ") + typeName(status));
    if (status.is_number_integer()) {
        const std::int64_t n = status.get<std::int64_t>();
        log.d(tag, "migrateOldUserData: Migrating appStatus from int " + std::to_string(n) + " to Map format");
        Json converted;
        // The number stays as the id while name and timer are chosen by it: 2 becomes "Do not
        // disturb (1d)" with "oneDay", 7 becomes "Custom" with "unlimited", and -1 becomes
        // "Online" with a null timer.
        if (n <= 0)
            converted = Json{{"id", n}, {"name", "Online"}, {"dndTimerValue", nullptr}};
        else if (n == 1)
            converted = Json{{"id", n}, {"name", "Do not disturb (1h)"}, {"dndTimerValue", "oneHour"}};
        else if (n == 2)
            converted = Json{{"id", n}, {"name", "Do not disturb (1d)"}, {"dndTimerValue", "oneDay"}};
        else if (n == 3)
            converted = Json{{"id", n}, {"name", "Do not disturb"}, {"dndTimerValue", "unlimited"}};
        else
            converted = Json{{"id", n}, {"name", "Custom"}, {"dndTimerValue", "unlimited"}};
        copy["appStatus"] = converted;
        log.d(tag, "migrateOldUserData: Converted appStatus to: " + converted.dump());
        (void)storage.set("_user", copy); // userChanges does not move: the user is the same
        log.d(tag, "migrateOldUserData: Successfully migrated and saved user data");
    }
    try {
        User user = User::fromJson(copy);
        log.d(tag, "migrateOldUserData: Successfully created User from migrated data");
        return user;
    } catch (const std::exception& e) {
        log.e(tag, "migrateOldUserData: Failed to create User from migrated data", e);
        return std::nullopt;
    }
}

} // namespace tvy

#include "moc_user_data_provider.cpp"
