#pragma once

#include <QObject>

// moc cannot parse the coroutine and JSON headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "data_providers/store/store_data_provider.h"
#include "models/account/user.h"

#include <optional>
#endif

namespace tvy {

// Key "_user": the signed-in user. `userChanges` grows by one on every setUser.
class UserDataProvider : public QObject, public StoreDataProvider {
    Q_OBJECT
public:
    explicit UserDataProvider(LocalStorage& storage) : StoreDataProvider(storage) {}

    // None when absent or unreadable (logged): that reads as signed out. A
    // stored user of the older form (a numeric "appStatus") is converted and
    // stored again.
    std::optional<User> getUser();
    // The signed-in user; std::logic_error when nobody is signed in.
    User requireUser();
    Task<void> setUser(const User& user);
    Task<void> clear();

    int userChanges() const { return userChanges_; }

signals:
    void userChangesChanged(int value);

private:
    int userChanges_ = 0;
};

// Converts the older stored user whose "appStatus" was a number.
struct MigrationHelper {
    static bool isMigrationNeeded(const Json& data);
    static std::optional<User> migrateOldUserData(const Json& data, LocalStorage& storage);
};

} // namespace tvy
