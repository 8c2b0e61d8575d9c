#include "bloc/settings/settings_screens.h"

#include "bloc/settings/licences.h"

#include "repositories/user/user_repository.h"
#include "services/audio/general_player.h"
#include "services/sip/ice_config.h"

#include <QQmlEngine>

namespace tvy {

SettingsScreens::SettingsScreens(VoIPSettingsBloc::Deps voip, Sections sections, QObject* parent)
    : QObject(parent), voip_(std::move(voip)), sections_(std::move(sections))
{
}

void SettingsScreens::setDebugLevel(int level)
{
    if (level == debugLevel_)
        return;
    debugLevel_ = level;
    emit debugLevelChanged();
}

SettingsScreens::~SettingsScreens() = default;

QStringList SettingsScreens::defaultStunServers()
{
    QStringList list;
    for (const std::string& server : sipconfig::defaultStunServers())
        list << QString::fromStdString(server);
    return list;
}

template <class B> B* SettingsScreens::adopt(std::unique_ptr<B> bloc, QObject* page)
{
    B* b = bloc.release();
    b->setParent(this);
    QQmlEngine::setObjectOwnership(b, QQmlEngine::CppOwnership);
    closeWithPage(b, page);
    return b;
}

VoIPSettingsBloc* SettingsScreens::createVoIPSettings(QObject* page)
{
    return adopt(makeBloc<VoIPSettingsBloc>(voip_), page);
}

AutoAnswerSettingsBloc* SettingsScreens::createAutoAnswerSettings(QObject* page)
{
    return adopt(makeBloc<AutoAnswerSettingsBloc>(voip_.settings), page);
}

PowerDialerSettingsBloc* SettingsScreens::createPowerDialerSettings(QObject* page)
{
    return adopt(makeBloc<PowerDialerSettingsBloc>(voip_.settings), page);
}

ApplicationSettingsBloc* SettingsScreens::createApplicationSettings(QObject* page)
{
    return adopt(makeBloc<ApplicationSettingsBloc>(voip_.settings, sections_.window), page);
}

CallHistorySettingsBloc* SettingsScreens::createCallHistorySettings(QObject* page)
{
    return adopt(makeBloc<CallHistorySettingsBloc>(voip_.settings), page);
}

VistrelSettingsBloc* SettingsScreens::createVistrelSettings(QObject* page)
{
    return adopt(makeBloc<VistrelSettingsBloc>(voip_.settings), page);
}

HotkeysSettingsBloc* SettingsScreens::createHotkeysSettings(QObject* page)
{
    return adopt(makeBloc<HotkeysSettingsBloc>(voip_.settings), page);
}

MediaSettingsBloc* SettingsScreens::createMediaSettings(QObject* page)
{
    MediaSettingsBloc::Cache cache = sections_.mediaCache;
    if (!cache.size || !cache.clear)
        cache = {[]() -> Task<std::int64_t> { throw std::runtime_error("no media cache"); },
                 []() -> Task<void> { throw std::runtime_error("no media cache"); }};
    auto* bloc = adopt(makeBloc<MediaSettingsBloc>(std::move(cache), voip_.settings), page);
    bloc->load();
    return bloc;
}

SettingsDebugBloc* SettingsScreens::createSettingsDebug(QObject* page)
{
    return adopt(makeBloc<SettingsDebugBloc>(sections_.logs), page);
}

NetworkQualityBloc* SettingsScreens::createNetworkQuality(QObject* page)
{
    NetworkQualityBloc::Sources sources;
    if (sections_.networkSources)
        sources = sections_.networkSources();
    if (!sources.recentCalls)
        sources.recentCalls = [] { return std::vector<ApiCallRecord>{}; };
    if (!sources.linkUp)
        sources.linkUp = [] { return false; };
    if (!sources.links)
        sources.links = [] { return ConnectivityResults{ConnectivityResult::none}; };
    auto* bloc = adopt(makeBloc<NetworkQualityBloc>(std::move(sources)), page);
    if (sections_.attachNetwork)
        sections_.attachNetwork(*bloc);
    bloc->internetOnline();
    return bloc;
}

NotificationsAndSoundsSettingsBloc* SettingsScreens::createNotificationsAndSounds(QObject* page)
{
    UserRepository* users = &voip_.users;
    auto* bloc = adopt(makeBloc<NotificationsAndSoundsSettingsBloc>(NotificationsAndSoundsSettingsBloc::Deps{
                           .settings = voip_.settings,
                           .aiVoiceAgentEnabled =
                               [users] {
                                   try {
                                       const auto user = users->getUser();
                                       return user && user->voiceBotEnabled;
                                   } catch (const std::exception&) {
                                       return false;
                                   }
                               },
                           .devices = sections_.soundDevices,
                           .chooseInput = sections_.chooseInput,
                           .chooseOutput = sections_.chooseOutput,
                           .makePlayer = sections_.makePlayer,
                           .ringtonesDir = sections_.ringtonesDir}),
                       page);
    if (sections_.attachSounds)
        sections_.attachSounds(*bloc);
    return bloc;
}

DebugBloc* SettingsScreens::createDebug(QObject* page)
{
    UserRepository* users = &voip_.users;
    return adopt(makeBloc<DebugBloc>(DebugBloc::Sources{
                     .settings = voip_.settings,
                     .appInfo = sections_.appInfo,
                     .debugFlags = sections_.debugFlags,
                     .user =
                         [users] {
                             const auto user = users->getUser();
                             return user ? user->toJson() : nlohmann::ordered_json();
                         },
                     .devices = sections_.debugDevices,
                     .logFolder = sections_.logs.folder,
                     .eraseLogs = sections_.logs.erase}),
                 page);
}

PermissionCenterSettingsBloc* SettingsScreens::createPermissionCenterSettings(QObject* page)
{
    auto* bloc = adopt(makeBloc<PermissionCenterSettingsBloc>(voip_.settings, sections_.permissions), page);
    bloc->load();
    return bloc;
}

Task<void> SettingsScreens::close()
{
    for (BlocBase* bloc : findChildren<BlocBase*>(Qt::FindDirectChildrenOnly))
        co_await bloc->close();
}

QVariantList SettingsScreens::licences() const { return licenceEntries(); }

} // namespace tvy

#include "moc_settings_screens.cpp"
