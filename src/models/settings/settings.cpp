#include "models/settings/settings.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace tvy {

using namespace jsonf;

namespace {

// The settings document takes a few kilobytes; its cloud form comes from the
// server.
constexpr std::size_t kMaxCloudFormBytes = 1024 * 1024;

// A part that must be present: absent or null fails the document.
template <class Part>
Part requiredPart(const Json& json, const char* key)
{
    const Json* v = member(json, key);
    if (!v)
        throw JsonFormatError(std::string("\"") + key + "\" is missing");
    return Part::fromJson(requireObject(*v, key));
}

template <class Part>
Part optionalPart(const Json& json, const char* key)
{
    const Json* v = member(json, key);
    return v ? Part::fromJson(requireObject(*v, key)) : Part::defaultState();
}

} // namespace

Settings Settings::fromJson(const Json& json)
{
    requireObject(json, "the settings document");
    Settings s;
    s.accountsSettings = requiredPart<AccountsSettings>(json, "accountsSettings");
    s.applicationSettings = requiredPart<ApplicationSettings>(json, "applicationSettings");
    s.notificationsAndSoundsSettings =
        requiredPart<NotificationsAndSoundsSettings>(json, "notificationsAndSoundsSettings");
    s.vistrelSettings = requiredPart<VistrelSettings>(json, "vistrelSettings");
    s.callHistorySettings = requiredPart<CallHistorySettings>(json, "callHistorySettings");
    s.autoAnswerSettings = optionalPart<AutoAnswerSettings>(json, "autoAnswerSettings");
    s.voIPSettings = requiredPart<VoIPSettings>(json, "voIPSettings");
    s.powerDialerSettings = optionalPart<PowerDialerSettings>(json, "powerDialerSettings");
    s.debugSettings = optionalPart<DebugSettings>(json, "debugSettings");
    s.mediaSettings = optionalPart<MediaSettings>(json, "mediaSettings");
    s.hotkeysSettings = optionalPart<HotkeysSettings>(json, "hotkeysSettings");
    return s;
}

Json Settings::toJson() const
{
    Json accounts = Json::array();
    for (const Account& a : accountsSettings.accounts)
        accounts.push_back(a.toCloudJson());
    return Json{{"accountsSettings", Json{{"accounts", std::move(accounts)}}},
                {"applicationSettings", applicationSettings.toJson()},
                {"notificationsAndSoundsSettings", notificationsAndSoundsSettings.toJson()},
                {"vistrelSettings", vistrelSettings.toJson()},
                {"callHistorySettings", callHistorySettings.toJson()},
                {"autoAnswerSettings", autoAnswerSettings.toJson()},
                {"voIPSettings", voIPSettings.toJson()},
                {"powerDialerSettings", powerDialerSettings.toJson()},
                {"debugSettings", debugSettings.toJson()},
                {"mediaSettings", mediaSettings.toJson()},
                {"hotkeysSettings", hotkeysSettings.toJson()}};
}

Json Settings::toCloudJson() const
{
    Json accounts = Json::array();
    for (const Account& a : accountsSettings.accounts)
        accounts.push_back(a.toCloudJson());
    return Json{{"accountsSettings", Json{{"accounts", std::move(accounts)}}},
                {"applicationSettings", applicationSettings.toCloudJson()},
                {"notificationsAndSoundsSettings", notificationsAndSoundsSettings.toCloudJson()},
                {"vistrelSettings", vistrelSettings.toCloudJson()},
                {"callHistorySettings", callHistorySettings.toCloudJson()},
                {"voIPSettings", voIPSettings.toCloudJson()},
                {"powerDialerSettings", powerDialerSettings.toCloudJson()},
                {"hotkeysSettings", hotkeysSettings.toJson()}};
}

std::string Settings::toBase64() const
{
    const std::string text = toCloudJson().dump();
    return QByteArray::fromRawData(text.data(), qsizetype(text.size())).toBase64().toStdString();
}

std::optional<Settings> Settings::tryFromBase64(std::string_view text)
{
    try {
        auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw JsonFormatError("not base64");
        // The JSON reader rejects malformed UTF-8 itself.
        auto json = json_input::parse(std::string_view(decoded.decoded.constData(), std::size_t(decoded.decoded.size())),
                                      kMaxCloudFormBytes);
        return fromJson(requireObject(json, "the cloud form"));
    } catch (const std::exception& e) {
        log.e("Settings", "fromBase64", e);
        return std::nullopt;
    }
}

Settings Settings::fromBase64(const std::optional<std::string>& text)
{
    if (!text)
        return defaultState();
    return tryFromBase64(*text).value_or(defaultState());
}

Settings Settings::withCloudFieldsOf(const Settings& cloud) const
{
    Settings merged = cloud;
    // The cloud copy carries no secrets: each account keeps the local ones.
    for (Account& a : merged.accountsSettings.accounts) {
        for (const Account& mine : accountsSettings.accounts) {
            if (mine.id == a.id) {
                a = a.withSecretsOf(mine);
                break;
            }
        }
    }
    merged.autoAnswerSettings = autoAnswerSettings;
    merged.debugSettings = debugSettings;
    merged.mediaSettings = mediaSettings;
    auto& n = merged.notificationsAndSoundsSettings;
    n.isMessengerSoundNotificationOnDialogueEnabled =
        notificationsAndSoundsSettings.isMessengerSoundNotificationOnDialogueEnabled;
    n.isMessengerSoundNotificationOnMessageEnabled =
        notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled;
    return merged;
}

} // namespace tvy
