#pragma once

// Makes the controllers of the settings pages. Each page asks for its own
// when it opens; the controller is closed and freed when the page goes. It
// also carries what the menu shows besides its entries: the debug level
// (which picks the debug entry), the build's version and the support address.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/settings/application_settings_bloc.h"
#include "bloc/settings/auto_answer_settings_bloc.h"
#include "bloc/settings/debug_bloc.h"
#include "bloc/settings/history_settings_blocs.h"
#include "bloc/settings/hotkeys_settings_bloc.h"
#include "bloc/settings/media_settings_bloc.h"
#include "bloc/settings/network_quality_bloc.h"
#include "bloc/settings/permission_center_settings_bloc.h"
#include "bloc/settings/notifications_and_sounds_settings_bloc.h"
#include "bloc/settings/settings_debug_bloc.h"
#include "bloc/settings/power_dialer_settings_bloc.h"
#include "bloc/settings/voip_settings_bloc.h"
#endif

namespace tvy {

class SettingsScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    // The engine's own STUN servers (host:port, in the order it tries them),
    // which the VoIP page names beside the agent's own server.
    Q_PROPERTY(QStringList defaultStunServers READ defaultStunServers CONSTANT)
    // 0 none, 1 admin, 2 user (the account's debug code).
    Q_PROPERTY(int debugLevel READ debugLevel NOTIFY debugLevelChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString supportUrl READ supportUrl CONSTANT)
    Q_PROPERTY(QString termsOfUseUrl READ termsOfUseUrl CONSTANT)
public:
    // What the other sections use beyond the settings document.
    struct Sections {
        ApplicationSettingsBloc::Window window;
        // None: the media page shows its error page.
        MediaSettingsBloc::Cache mediaCache;
        std::function<bool()> systemIsDark;
        SettingsDebugBloc::Logs logs;
        // The network screen's sources, and what connects a new controller
        // to the monitor's transitions, the link list and the internet
        // checker (through the controller's track()).
        std::function<NetworkQualityBloc::Sources()> networkSources;
        std::function<void(NetworkQualityBloc&)> attachNetwork;
        // The main window's devices for the sounds page, its choice, and
        // what connects a new page's controller to the main window's states.
        std::function<SoundDevices()> soundDevices;
        std::function<void(const AudioDevice&)> chooseInput;
        std::function<void(const AudioDevice&)> chooseOutput;
        std::function<void(NotificationsAndSoundsSettingsBloc&)> attachSounds;
        std::function<std::unique_ptr<GeneralPlayer>(int)> makePlayer;
        QString ringtonesDir;
        // The debug screen's build information, debug flags and devices.
        std::function<nlohmann::ordered_json()> appInfo;
        std::function<nlohmann::ordered_json()> debugFlags;
        std::function<Task<DebugDevices>()> debugDevices;
        // The platform's permission manager (none: the permission center
        // shows its error page; value-initialised to none).
        PermissionsManager* permissions;
        QString versionText;
        QString supportUrl;
        QString termsOfUseUrl;
    };

    // `voip` carries the repositories, the TURN backend, the platform call
    // screen and the engine's reconnect the VoIP page uses.
    explicit SettingsScreens(VoIPSettingsBloc::Deps voip, Sections sections = {}, QObject* parent = nullptr);
    ~SettingsScreens() override;

    static QStringList defaultStunServers();

    Q_INVOKABLE tvy::VoIPSettingsBloc* createVoIPSettings(QObject* page);
    Q_INVOKABLE tvy::AutoAnswerSettingsBloc* createAutoAnswerSettings(QObject* page);
    Q_INVOKABLE tvy::PowerDialerSettingsBloc* createPowerDialerSettings(QObject* page);
    Q_INVOKABLE tvy::ApplicationSettingsBloc* createApplicationSettings(QObject* page);
    Q_INVOKABLE tvy::CallHistorySettingsBloc* createCallHistorySettings(QObject* page);
    Q_INVOKABLE tvy::VistrelSettingsBloc* createVistrelSettings(QObject* page);
    Q_INVOKABLE tvy::HotkeysSettingsBloc* createHotkeysSettings(QObject* page);
    Q_INVOKABLE tvy::MediaSettingsBloc* createMediaSettings(QObject* page);
    Q_INVOKABLE tvy::SettingsDebugBloc* createSettingsDebug(QObject* page);
    Q_INVOKABLE tvy::NetworkQualityBloc* createNetworkQuality(QObject* page);
    Q_INVOKABLE tvy::NotificationsAndSoundsSettingsBloc* createNotificationsAndSounds(QObject* page);
    Q_INVOKABLE tvy::DebugBloc* createDebug(QObject* page);
    Q_INVOKABLE tvy::PermissionCenterSettingsBloc* createPermissionCenterSettings(QObject* page);
    // The call engine starts its SIP user agent again (a new registration
    // server takes effect).
    Q_INVOKABLE void reconnectVoIP()
    {
        if (voip_.reconnectVoIP)
            voip_.reconnectVoIP();
    }

    // The main window's devices, made after this (the main window's
    // controller needs the engine first).
    void setSoundDevices(std::function<SoundDevices()> devices, std::function<void(const AudioDevice&)> chooseInput,
                         std::function<void(const AudioDevice&)> chooseOutput,
                         std::function<void(NotificationsAndSoundsSettingsBloc&)> attach)
    {
        sections_.soundDevices = std::move(devices);
        sections_.chooseInput = std::move(chooseInput);
        sections_.chooseOutput = std::move(chooseOutput);
        sections_.attachSounds = std::move(attach);
    }

    int debugLevel() const { return debugLevel_; }
    void setDebugLevel(int level);
    QString versionText() const { return sections_.versionText; }
    QString supportUrl() const { return sections_.supportUrl; }
    QString termsOfUseUrl() const { return sections_.termsOfUseUrl; }
    // The "Licenses" list: "title", "description", "version", "text" each.
    Q_INVOKABLE QVariantList licences() const;
    // The desktop's brightness now (true: dark).
    Q_INVOKABLE bool systemIsDark() const { return sections_.systemIsDark && sections_.systemIsDark(); }

    // Closes the controllers of pages still open.
    Task<void> close();

signals:
    void debugLevelChanged();

private:
    template <class B> B* adopt(std::unique_ptr<B> bloc, QObject* page);

    VoIPSettingsBloc::Deps voip_;
    Sections sections_;
    int debugLevel_ = 0;
};

} // namespace tvy
