#include "models/settings/settings_parts.h"

#include "models/settings/settings_fields.h"

#include <nlohmann/json.hpp>

// The tables sit in the fields' own namespace: a using-directive would reach
// the other sources of this file's unity batch.
namespace tvy::settings_fields {
namespace {

// "turnMode" holds the policy's name; a name it does not know reads as all.
void readTurnMode(const Json& json, const char* key, TurnMode& mode)
{
    std::string name(turnModeName(TurnMode::all));
    readValue(json, key, name);
    mode = turnModeFromName(name);
}

void readTurnRegion(const Json& json, const char* key, std::optional<std::int64_t>& region)
{
    region = modelJson.optInteger(json, key);
    if (!region)
        region = modelJson.optInteger(json, "turnCountryId"); // the older name
}

void readDeclineEndCall(const Json& json, const char* key, bool& enabled)
{
    if (auto v = modelJson.optBoolean(json, key))
        enabled = *v;
    else // older documents had two flags
        enabled = modelJson.boolean(json, "isDeclineCallEnabled", false) ||
                  modelJson.boolean(json, "isEndCallEnabled", false);
}

// A key code of 0 is no key: the default stays.
void readKeyCode(const Json& json, const char* key, std::int64_t& code)
{
    const std::int64_t fallback = code;
    readValue(json, key, code);
    if (code == 0)
        code = fallback;
}

Json periodsInDays() { return Json::array({"1", "3", "7", "14", "28", "60"}); }

const FieldTable<ApplicationSettings>& applicationFields()
{
    using App = ApplicationSettings;
    static const FieldTable<ApplicationSettings> fields = {
        field<&App::alwaysOnTop>("alwaysOnTop", cloud(0, trueFalse(), "Always on top")),
        field<&App::lang>("lang", cloud(1, Json::array({"en", "uk", "bg", "ru", "pl"}), "Language")),
        // Any JSON number: a width written as 400 must not throw the document away.
        field<&App::appWidth>("appWidth", cloud(2, nullptr, "App width")),
        field<&App::appHeight>("appHeight", cloud(3, nullptr, "App height")),
        field<&App::expandCallView>("expandCallView", cloud(4, trueFalse(), "Expand call screen on incoming call")),
    };
    return fields;
}

// The two messenger sound flags stay on this computer.
const FieldTable<NotificationsAndSoundsSettings>& soundsFields()
{
    using Sounds = NotificationsAndSoundsSettings;
    static const FieldTable<NotificationsAndSoundsSettings> fields = {
        field<&Sounds::ringtoneVolumeLevel>("ringtoneVolumeLevel",
                                            cloud(2, Json::array({"0 - 100.0"}), "Ringtone volume level")),
        field<&Sounds::isMessengerPushNotificationEnabled>("isMessengerPushNotificationEnabled",
                                                           cloud(5, trueFalse(), "Enable push notification")),
        field<&Sounds::isMessengerSoundNotificationOnDialogueEnabled>("isMessengerSoundNotificationOnDialogueEnabled"),
        field<&Sounds::isMessengerSoundNotificationOnMessageEnabled>("isMessengerSoundNotificationOnMessageEnabled"),
        field<&Sounds::isCallSoundNotificationEnabled>(
            "isCallSoundNotificationEnabled",
            cloud(4, trueFalse(), "Play a sound when the client answers or ends the call")),
        field<&Sounds::isAiVoiceAgentPushNotificationEnabled>(
            "isVoiceBotPushNotificationEnabled", cloud(6, trueFalse(), "Enable AiVoiceAgent push notification")),
        field<&Sounds::ringtoneFileName>("ringtoneFileName", cloud(3, nullptr, "Ringtone file")),
        field<&Sounds::audioInput>("audioInput", cloud(0, nullptr, "Audio input device")),
        field<&Sounds::audioOutput>("audioOutput", cloud(1, nullptr, "Audio output device")),
    };
    return fields;
}

const FieldTable<VistrelSettings>& vistrelFields()
{
    static const FieldTable<VistrelSettings> fields = {
        field<&VistrelSettings::periodInDays>("periodInDays", cloud(0, periodsInDays(), "Duration in days")),
        field<&VistrelSettings::sessionsLimit>("sessionsLimit",
                                               cloud(1, Json::array({"5", "10", "20", "25"}), "Sessions per period")),
        field<&VistrelSettings::enabledGeneralInfo>("enabledGeneralInfo", cloud(2, trueFalse(), "Section \"Summary\"")),
        field<&VistrelSettings::enabledTopPagesForPeriod>("enabledTopPagesForPeriod",
                                                          cloud(3, trueFalse(), "Top 5 pages for period")),
        field<&VistrelSettings::enabledAllSessionsForPeriod>("enabledAllSessionsForPeriod",
                                                             cloud(4, trueFalse(), "All sessions for the period")),
    };
    return fields;
}

const FieldTable<CallHistorySettings>& callHistoryFields()
{
    static const FieldTable<CallHistorySettings> fields = {
        field<&CallHistorySettings::periodInDays>("periodInDays", cloud(0, periodsInDays(), "Days period")),
        field<&CallHistorySettings::callsLimit>(
            "callsLimit", cloud(1, Json::array({"25", "50", "100"}), "Maximum number of calls per period")),
    };
    return fields;
}

const FieldTable<AutoAnswerSettings>& autoAnswerFields()
{
    static const FieldTable<AutoAnswerSettings> fields = {
        field<&AutoAnswerSettings::isEnabled>("isEnabled"),
        field<&AutoAnswerSettings::delayInSeconds>("delayInSeconds"),
        field<&AutoAnswerSettings::timeoutBetweenCallsInSeconds>("timeoutBetweenCallsInSeconds"),
    };
    return fields;
}

const FieldTable<VoIPSettings>& voIPFields()
{
    using VoIP = VoIPSettings;
    static const FieldTable<VoIPSettings> fields = {
        field<&VoIP::declineInbound>("declineInbound",
                                     cloud(0, trueFalse(), "Reject incoming calls while active conversation")),
        field<&VoIP::acceptCallbackInDnd>("acceptCallbackInDnd",
                                          cloud(1, trueFalse(), "Accept callbacks in DND status")),
        field<&VoIP::userSTUNServer>("userSTUNServer", cloud(2, nullptr, "STUN server")),
        field<&VoIP::useTurn>("useTurn", cloud(3, trueFalse(), "Use TURN")),
        field<&VoIP::turnMode, &readTurnMode>("turnMode", cloud(5, Json::array({"all", "relay"}), "TURN mode")),
        field<&VoIP::useCustomTurnRegion>("useCustomTurnRegion", cloud(4, trueFalse(), "Select country manually")),
        field<&VoIP::turnRegionId, &readTurnRegion>("turnRegionId",
                                                    cloud(6, Json::array({3, 6, 9, 10}), "TURN region")),
        field<&VoIP::autoGainControl>("autoGainControl", cloudValue(7)),
        field<&VoIP::noiseSuppression>("noiseSuppression", cloudValue(8)),
        field<&VoIP::echoCancellation>("echoCancellation", cloudValue(9)),
        field<&VoIP::keepConnectionAliveInBackground>("keepConnectionAliveInBackground",
                                                      cloud(10, trueFalse(), "Keep connection alive in background")),
    };
    return fields;
}

const FieldTable<PowerDialerSettings>& powerDialerFields()
{
    using Dialer = PowerDialerSettings;
    static const FieldTable<PowerDialerSettings> fields = {
        field<&Dialer::timeoutBetweenCalls>("timeoutBetweenCalls",
                                            cloud(0, Json::array({"1", "10", "30", "60", "120", "180", "300"}),
                                                  "Timeout between calls in seconds")),
        field<&Dialer::dialingDuration>("dialingDuration",
                                        cloud(1, Json::array({"20", "30", "45"}), "Dialing duration in seconds")),
        field<&Dialer::isPriority>("isPriority",
                                   cloud(2, trueFalse(), "Reject incoming calls while active Power Dialer")),
    };
    return fields;
}

const FieldTable<DebugSettings>& debugFields()
{
    static const FieldTable<DebugSettings> fields = {
        required<&DebugSettings::registrationServer>("registrationServer"),
    };
    return fields;
}

const FieldTable<MediaSettings>& mediaFields()
{
    static const FieldTable<MediaSettings> fields = {
        field<&MediaSettings::allowCellular>("allowCellular"),
    };
    return fields;
}

// The cloud form carries the hotkeys part in its stored form.
const FieldTable<HotkeysSettings>& hotkeysFields()
{
    static const FieldTable<HotkeysSettings> fields = {
        field<&HotkeysSettings::isAcceptCallEnabled>("isAcceptCallEnabled"),
        field<&HotkeysSettings::isDeclineEndCallEnabled, &readDeclineEndCall>("isDeclineEndCallEnabled"),
        field<&HotkeysSettings::acceptCallKeyCode, &readKeyCode>("acceptCallKeyCode"),
        field<&HotkeysSettings::declineEndCallKeyCode, &readKeyCode>("declineEndCallKeyCode"),
    };
    return fields;
}

} // namespace
} // namespace tvy::settings_fields

namespace tvy {

AccountsSettings AccountsSettings::fromJson(const Json& json)
{
    AccountsSettings s;
    for (const Json& a : modelJson.list(json, "accounts"))
        s.accounts.push_back(Account::fromJson(modelJson.asObject(a, "an account")));
    return s;
}

// Both forms carry the accounts without their secrets (Account::toCloudJson):
// the secrets are kept with the signed-in user, and a cloud copy takes them
// from there (Settings::withCloudFieldsOf).
Json AccountsSettings::toJson() const
{
    Json list = Json::array();
    for (const Account& a : accounts)
        list.push_back(a.toCloudJson());
    return Json{{"accounts", std::move(list)}};
}

ApplicationSettings ApplicationSettings::fromJson(const Json& json)
{
    return settings_fields::applicationFields().read(json);
}
Json ApplicationSettings::toJson() const { return settings_fields::applicationFields().write(*this); }
Json ApplicationSettings::toCloudJson() const { return settings_fields::applicationFields().writeCloud(*this); }

NotificationsAndSoundsSettings NotificationsAndSoundsSettings::fromJson(const Json& json)
{
    return settings_fields::soundsFields().read(json);
}
Json NotificationsAndSoundsSettings::toJson() const { return settings_fields::soundsFields().write(*this); }
Json NotificationsAndSoundsSettings::toCloudJson() const { return settings_fields::soundsFields().writeCloud(*this); }

VistrelSettings VistrelSettings::fromJson(const Json& json) { return settings_fields::vistrelFields().read(json); }
Json VistrelSettings::toJson() const { return settings_fields::vistrelFields().write(*this); }
Json VistrelSettings::toCloudJson() const { return settings_fields::vistrelFields().writeCloud(*this); }

CallHistorySettings CallHistorySettings::fromJson(const Json& json)
{
    return settings_fields::callHistoryFields().read(json);
}
Json CallHistorySettings::toJson() const { return settings_fields::callHistoryFields().write(*this); }
Json CallHistorySettings::toCloudJson() const { return settings_fields::callHistoryFields().writeCloud(*this); }

AutoAnswerSettings AutoAnswerSettings::fromJson(const Json& json)
{
    return settings_fields::autoAnswerFields().read(json);
}
Json AutoAnswerSettings::toJson() const { return settings_fields::autoAnswerFields().write(*this); }

VoIPSettings VoIPSettings::fromJson(const Json& json) { return settings_fields::voIPFields().read(json); }
Json VoIPSettings::toJson() const { return settings_fields::voIPFields().write(*this); }
Json VoIPSettings::toCloudJson() const { return settings_fields::voIPFields().writeCloud(*this); }

PowerDialerSettings PowerDialerSettings::fromJson(const Json& json)
{
    return settings_fields::powerDialerFields().read(json);
}
Json PowerDialerSettings::toJson() const { return settings_fields::powerDialerFields().write(*this); }
Json PowerDialerSettings::toCloudJson() const { return settings_fields::powerDialerFields().writeCloud(*this); }

DebugSettings DebugSettings::fromJson(const Json& json) { return settings_fields::debugFields().read(json); }
Json DebugSettings::toJson() const { return settings_fields::debugFields().write(*this); }

MediaSettings MediaSettings::fromJson(const Json& json) { return settings_fields::mediaFields().read(json); }
Json MediaSettings::toJson() const { return settings_fields::mediaFields().write(*this); }

HotkeysSettings HotkeysSettings::fromJson(const Json& json) { return settings_fields::hotkeysFields().read(json); }
Json HotkeysSettings::toJson() const { return settings_fields::hotkeysFields().write(*this); }

} // namespace tvy
