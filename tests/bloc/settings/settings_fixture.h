#pragma once

// The call settings pages' world for the views' tests: QML makes a
// SettingsFixture, hands its SettingsScreens to the pages and reads the stored
// settings and what the engine was asked. The fake platform can hold the
// TURN region list or the cloud saves back, or offer no region at all.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/settings/settings_screens.h")

namespace tvy {
class SettingsScreens;
} // namespace tvy

class SettingsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::SettingsScreens* screens READ screens NOTIFY reset)
    Q_PROPERTY(int reconnects READ reconnects)
public:
    explicit SettingsFixture(QObject* parent = nullptr);
    ~SettingsFixture() override;

    tvy::SettingsScreens* screens() const;
    int reconnects() const;

    // A fresh world: a signed-in agent with the default settings.
    Q_INVOKABLE void start();
    // The region list never arrives / arrives empty.
    Q_INVOKABLE void holdRegions();
    Q_INVOKABLE void offerNoRegions();
    // Cloud saves answer only after `ms` of real time.
    Q_INVOKABLE void slowSaves(int ms);
    Q_INVOKABLE void storeTurn(bool useTurn, bool customRegion);
    // A value of the stored document: "voIPSettings.userSTUNServer" and the like.
    Q_INVOKABLE QVariant stored(const QString& path) const;
    // How many times the fake platform was asked `method`.
    Q_INVOKABLE int calls(const QString& method) const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;
    // 0 none, 1 admin, 2 user.
    Q_INVOKABLE void setDebugLevel(int level);
    // The permission manager's answers: checks fail (or not); an exemption
    // request ends "granted", "deferred" or "unavailable" (the desktop's).
    Q_INVOKABLE void failPermissionChecks(bool fail);
    Q_INVOKABLE void answerExemptionRequests(const QString& result);
    // How often the manager was asked: "checks", "requests",
    // "exemptionRequests", "settingsVisits".
    Q_INVOKABLE int permissionCalls(const QString& what) const;

Q_SIGNALS:
    void reset();

private:
    struct World;
    std::unique_ptr<World> world_;
};
