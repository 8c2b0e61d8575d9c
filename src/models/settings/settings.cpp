#include "models/settings/settings.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "models/settings/settings_fields.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace tvy {

namespace {

// The settings document takes a few kilobytes; its cloud form comes from the
// server.
constexpr std::size_t kMaxCloudFormBytes = 1024 * 1024;

} // namespace

namespace settings_fields {
namespace {

// The parts in the order they are read and written; a required part that is
// absent or null fails the document. The cloud form leaves out the auto
// answer, debug and media parts, and carries the accounts and the hotkeys in
// their stored form.
const FieldTable<Settings>& documentParts()
{
    static const FieldTable<Settings> parts = {
        required<&Settings::accountsSettings>("accountsSettings", cloudValue(0)),
        required<&Settings::applicationSettings>("applicationSettings", cloudValue(1)),
        required<&Settings::notificationsAndSoundsSettings>("notificationsAndSoundsSettings", cloudValue(2)),
        required<&Settings::vistrelSettings>("vistrelSettings", cloudValue(3)),
        required<&Settings::callHistorySettings>("callHistorySettings", cloudValue(4)),
        field<&Settings::autoAnswerSettings>("autoAnswerSettings"),
        required<&Settings::voIPSettings>("voIPSettings", cloudValue(5)),
        field<&Settings::powerDialerSettings>("powerDialerSettings", cloudValue(6)),
        field<&Settings::debugSettings>("debugSettings"),
        field<&Settings::mediaSettings>("mediaSettings"),
        field<&Settings::hotkeysSettings>("hotkeysSettings", cloudValue(7)),
    };
    return parts;
}

} // namespace
} // namespace settings_fields

Settings Settings::fromJson(const Json& json)
{
    return settings_fields::documentParts().read(modelJson.asObject(json, "the settings document"));
}

Json Settings::toJson() const { return settings_fields::documentParts().write(*this); }

Json Settings::toCloudJson() const { return settings_fields::documentParts().writeCloud(*this); }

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
        return fromJson(modelJson.asObject(json, "the cloud form"));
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
