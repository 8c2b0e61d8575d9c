#include "models/settings/settings_parts.h"

#include <nlohmann/json.hpp>

namespace tvy {

using namespace jsonf;

namespace {

// The three members of a field in the cloud form: value, "…Values", "…Title".
void cloudField(Json& out, const char* key, Json value, Json values, const char* title)
{
    out[key] = std::move(value);
    out[std::string(key) + "Values"] = std::move(values);
    out[std::string(key) + "Title"] = title;
}

const Json& trueFalse()
{
    static const Json values = Json::array({"true", "false"});
    return values;
}

std::optional<AudioDevice> optDevice(const Json& o, const char* key)
{
    const Json* v = member(o, key);
    if (!v)
        return std::nullopt;
    return AudioDevice::fromJson(requireObject(*v, key));
}

Json deviceJson(const std::optional<AudioDevice>& d) { return d ? d->toJson() : Json(nullptr); }

Json optIntJson(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

} // namespace

// --- accounts

AccountsSettings AccountsSettings::fromJson(const Json& json)
{
    const Json* list = member(json, "accounts");
    if (!list || !list->is_array())
        throw JsonFormatError("\"accounts\" is not a list");
    AccountsSettings s;
    for (const Json& a : *list)
        s.accounts.push_back(Account::fromJson(requireObject(a, "an account")));
    return s;
}

Json AccountsSettings::toJson() const
{
    Json list = Json::array();
    for (const Account& a : accounts)
        list.push_back(a.toJson());
    return Json{{"accounts", std::move(list)}};
}

// --- application

ApplicationSettings ApplicationSettings::fromJson(const Json& json)
{
    ApplicationSettings s;
    s.alwaysOnTop = boolean(json, "alwaysOnTop", s.alwaysOnTop);
    s.lang = text(json, "lang", s.lang);
    // Any JSON number: a width written as 400 must not throw the document away.
    s.appWidth = number(json, "appWidth", s.appWidth);
    s.appHeight = number(json, "appHeight", s.appHeight);
    s.expandCallView = boolean(json, "expandCallView", s.expandCallView);
    return s;
}

Json ApplicationSettings::toJson() const
{
    return Json{{"alwaysOnTop", alwaysOnTop},
                {"lang", lang},
                {"appWidth", appWidth},
                {"appHeight", appHeight},
                {"expandCallView", expandCallView}};
}

Json ApplicationSettings::toCloudJson() const
{
    Json o = Json::object();
    cloudField(o, "alwaysOnTop", alwaysOnTop, trueFalse(), "Always on top");
    cloudField(o, "lang", lang, Json::array({"en", "uk", "bg", "ru", "pl"}), "Language");
    cloudField(o, "appWidth", appWidth, nullptr, "App width");
    cloudField(o, "appHeight", appHeight, nullptr, "App height");
    cloudField(o, "expandCallView", expandCallView, trueFalse(), "Expand call screen on incoming call");
    return o;
}

// --- notifications and sounds

NotificationsAndSoundsSettings NotificationsAndSoundsSettings::fromJson(const Json& json)
{
    NotificationsAndSoundsSettings s;
    s.ringtoneVolumeLevel = number(json, "ringtoneVolumeLevel", s.ringtoneVolumeLevel);
    s.isMessengerPushNotificationEnabled =
        boolean(json, "isMessengerPushNotificationEnabled", s.isMessengerPushNotificationEnabled);
    s.isMessengerSoundNotificationOnDialogueEnabled =
        boolean(json, "isMessengerSoundNotificationOnDialogueEnabled", s.isMessengerSoundNotificationOnDialogueEnabled);
    s.isMessengerSoundNotificationOnMessageEnabled =
        boolean(json, "isMessengerSoundNotificationOnMessageEnabled", s.isMessengerSoundNotificationOnMessageEnabled);
    s.isCallSoundNotificationEnabled = boolean(json, "isCallSoundNotificationEnabled", s.isCallSoundNotificationEnabled);
    s.isAiVoiceAgentPushNotificationEnabled =
        boolean(json, "isVoiceBotPushNotificationEnabled", s.isAiVoiceAgentPushNotificationEnabled);
    s.ringtoneFileName = text(json, "ringtoneFileName", s.ringtoneFileName);
    s.audioInput = optDevice(json, "audioInput");
    s.audioOutput = optDevice(json, "audioOutput");
    return s;
}

Json NotificationsAndSoundsSettings::toJson() const
{
    return Json{{"ringtoneVolumeLevel", ringtoneVolumeLevel},
                {"isMessengerPushNotificationEnabled", isMessengerPushNotificationEnabled},
                {"isMessengerSoundNotificationOnDialogueEnabled", isMessengerSoundNotificationOnDialogueEnabled},
                {"isMessengerSoundNotificationOnMessageEnabled", isMessengerSoundNotificationOnMessageEnabled},
                {"isCallSoundNotificationEnabled", isCallSoundNotificationEnabled},
                {"isVoiceBotPushNotificationEnabled", isAiVoiceAgentPushNotificationEnabled},
                {"ringtoneFileName", ringtoneFileName},
                {"audioInput", deviceJson(audioInput)},
                {"audioOutput", deviceJson(audioOutput)}};
}

Json NotificationsAndSoundsSettings::toCloudJson() const
{
    Json o = Json::object();
    cloudField(o, "audioInput", deviceJson(audioInput), nullptr, "Audio input device");
    cloudField(o, "audioOutput", deviceJson(audioOutput), nullptr, "Audio output device");
    cloudField(o, "ringtoneVolumeLevel", ringtoneVolumeLevel, Json::array({"0 - 100.0"}), "Ringtone volume level");
    cloudField(o, "ringtoneFileName", ringtoneFileName, nullptr, "Ringtone file");
    cloudField(o, "isCallSoundNotificationEnabled", isCallSoundNotificationEnabled, trueFalse(),
               "Play a sound when the client answers or ends the call");
    cloudField(o, "isMessengerPushNotificationEnabled", isMessengerPushNotificationEnabled, trueFalse(),
               "Enable push notification");
    cloudField(o, "isVoiceBotPushNotificationEnabled", isAiVoiceAgentPushNotificationEnabled, trueFalse(),
               "Enable AiVoiceAgent push notification");
    return o;
}

// --- visitor insight

VistrelSettings VistrelSettings::fromJson(const Json& json)
{
    VistrelSettings s;
    s.periodInDays = text(json, "periodInDays", s.periodInDays);
    s.sessionsLimit = text(json, "sessionsLimit", s.sessionsLimit);
    s.enabledGeneralInfo = boolean(json, "enabledGeneralInfo", s.enabledGeneralInfo);
    s.enabledTopPagesForPeriod = boolean(json, "enabledTopPagesForPeriod", s.enabledTopPagesForPeriod);
    s.enabledAllSessionsForPeriod = boolean(json, "enabledAllSessionsForPeriod", s.enabledAllSessionsForPeriod);
    return s;
}

Json VistrelSettings::toJson() const
{
    return Json{{"periodInDays", periodInDays},
                {"sessionsLimit", sessionsLimit},
                {"enabledGeneralInfo", enabledGeneralInfo},
                {"enabledTopPagesForPeriod", enabledTopPagesForPeriod},
                {"enabledAllSessionsForPeriod", enabledAllSessionsForPeriod}};
}

Json VistrelSettings::toCloudJson() const
{
    Json o = Json::object();
    cloudField(o, "periodInDays", periodInDays, Json::array({"1", "3", "7", "14", "28", "60"}), "Duration in days");
    cloudField(o, "sessionsLimit", sessionsLimit, Json::array({"5", "10", "20", "25"}), "Sessions per period");
    cloudField(o, "enabledGeneralInfo", enabledGeneralInfo, trueFalse(), "Section \"Summary\"");
    cloudField(o, "enabledTopPagesForPeriod", enabledTopPagesForPeriod, trueFalse(), "Top 5 pages for period");
    cloudField(o, "enabledAllSessionsForPeriod", enabledAllSessionsForPeriod, trueFalse(),
               "All sessions for the period");
    return o;
}

// --- call history

CallHistorySettings CallHistorySettings::fromJson(const Json& json)
{
    CallHistorySettings s;
    s.periodInDays = text(json, "periodInDays", s.periodInDays);
    s.callsLimit = text(json, "callsLimit", s.callsLimit);
    return s;
}

Json CallHistorySettings::toJson() const { return Json{{"periodInDays", periodInDays}, {"callsLimit", callsLimit}}; }

Json CallHistorySettings::toCloudJson() const
{
    Json o = Json::object();
    cloudField(o, "periodInDays", periodInDays, Json::array({"1", "3", "7", "14", "28", "60"}), "Days period");
    cloudField(o, "callsLimit", callsLimit, Json::array({"25", "50", "100"}), "Maximum number of calls per period");
    return o;
}

// --- auto answer

AutoAnswerSettings AutoAnswerSettings::fromJson(const Json& json)
{
    AutoAnswerSettings s;
    s.isEnabled = boolean(json, "isEnabled", s.isEnabled);
    s.delayInSeconds = text(json, "delayInSeconds", s.delayInSeconds);
    s.timeoutBetweenCallsInSeconds = text(json, "timeoutBetweenCallsInSeconds", s.timeoutBetweenCallsInSeconds);
    return s;
}

Json AutoAnswerSettings::toJson() const
{
    return Json{{"isEnabled", isEnabled},
                {"delayInSeconds", delayInSeconds},
                {"timeoutBetweenCallsInSeconds", timeoutBetweenCallsInSeconds}};
}

// --- VoIP

VoIPSettings VoIPSettings::fromJson(const Json& json)
{
    VoIPSettings s;
    s.declineInbound = boolean(json, "declineInbound", s.declineInbound);
    s.acceptCallbackInDnd = boolean(json, "acceptCallbackInDnd", s.acceptCallbackInDnd);
    s.userSTUNServer = text(json, "userSTUNServer", s.userSTUNServer);
    s.useTurn = boolean(json, "useTurn", s.useTurn);
    s.turnMode = turnModeFromName(text(json, "turnMode", "all"));
    s.useCustomTurnRegion = boolean(json, "useCustomTurnRegion", s.useCustomTurnRegion);
    s.turnRegionId = optInteger(json, "turnRegionId");
    if (!s.turnRegionId)
        s.turnRegionId = optInteger(json, "turnCountryId"); // the older name
    s.autoGainControl = boolean(json, "autoGainControl", s.autoGainControl);
    s.noiseSuppression = boolean(json, "noiseSuppression", s.noiseSuppression);
    s.echoCancellation = boolean(json, "echoCancellation", s.echoCancellation);
    s.keepConnectionAliveInBackground =
        boolean(json, "keepConnectionAliveInBackground", s.keepConnectionAliveInBackground);
    return s;
}

Json VoIPSettings::toJson() const
{
    return Json{{"declineInbound", declineInbound},
                {"acceptCallbackInDnd", acceptCallbackInDnd},
                {"userSTUNServer", userSTUNServer},
                {"useTurn", useTurn},
                {"turnMode", turnModeName(turnMode)},
                {"useCustomTurnRegion", useCustomTurnRegion},
                {"turnRegionId", optIntJson(turnRegionId)},
                {"autoGainControl", autoGainControl},
                {"noiseSuppression", noiseSuppression},
                {"echoCancellation", echoCancellation},
                {"keepConnectionAliveInBackground", keepConnectionAliveInBackground}};
}

Json VoIPSettings::toCloudJson() const
{
    Json o = Json::object();
    cloudField(o, "declineInbound", declineInbound, trueFalse(), "Reject incoming calls while active conversation");
    cloudField(o, "acceptCallbackInDnd", acceptCallbackInDnd, trueFalse(), "Accept callbacks in DND status");
    cloudField(o, "userSTUNServer", userSTUNServer, nullptr, "STUN server");
    cloudField(o, "useTurn", useTurn, trueFalse(), "Use TURN");
    cloudField(o, "useCustomTurnRegion", useCustomTurnRegion, trueFalse(), "Select country manually");
    cloudField(o, "turnMode", turnModeName(turnMode), Json::array({"all", "relay"}), "TURN mode");
    cloudField(o, "turnRegionId", optIntJson(turnRegionId), Json::array({3, 6, 9, 10}), "TURN region");
    o["autoGainControl"] = autoGainControl;
    o["noiseSuppression"] = noiseSuppression;
    o["echoCancellation"] = echoCancellation;
    cloudField(o, "keepConnectionAliveInBackground", keepConnectionAliveInBackground, trueFalse(),
               "Keep connection alive in background");
    return o;
}

// --- power dialer

PowerDialerSettings PowerDialerSettings::fromJson(const Json& json)
{
    PowerDialerSettings s;
    s.timeoutBetweenCalls = text(json, "timeoutBetweenCalls", s.timeoutBetweenCalls);
    s.dialingDuration = text(json, "dialingDuration", s.dialingDuration);
    s.isPriority = boolean(json, "isPriority", s.isPriority);
    return s;
}

Json PowerDialerSettings::toJson() const
{
    return Json{{"timeoutBetweenCalls", timeoutBetweenCalls},
                {"dialingDuration", dialingDuration},
                {"isPriority", isPriority}};
}

Json PowerDialerSettings::toCloudJson() const
{
    Json o = Json::object();
    cloudField(o, "timeoutBetweenCalls", timeoutBetweenCalls,
               Json::array({"1", "10", "30", "60", "120", "180", "300"}), "Timeout between calls in seconds");
    cloudField(o, "dialingDuration", dialingDuration, Json::array({"20", "30", "45"}), "Dialing duration in seconds");
    cloudField(o, "isPriority", isPriority, trueFalse(), "Reject incoming calls while active Power Dialer");
    return o;
}

// --- debug, media, hotkeys

DebugSettings DebugSettings::fromJson(const Json& json) { return {requireText(json, "registrationServer")}; }

Json DebugSettings::toJson() const { return Json{{"registrationServer", registrationServer}}; }

MediaSettings MediaSettings::fromJson(const Json& json) { return {boolean(json, "allowCellular", true)}; }

Json MediaSettings::toJson() const { return Json{{"allowCellular", allowCellular}}; }

HotkeysSettings HotkeysSettings::fromJson(const Json& json)
{
    HotkeysSettings s;
    s.isAcceptCallEnabled = boolean(json, "isAcceptCallEnabled", false);
    if (auto v = optBoolean(json, "isDeclineEndCallEnabled")) {
        s.isDeclineEndCallEnabled = *v;
    } else { // older documents had two flags
        s.isDeclineEndCallEnabled =
            boolean(json, "isDeclineCallEnabled", false) || boolean(json, "isEndCallEnabled", false);
    }
    auto accept = integer(json, "acceptCallKeyCode", 0);
    auto decline = integer(json, "declineEndCallKeyCode", 0);
    s.acceptCallKeyCode = accept != 0 ? accept : kKeyA;
    s.declineEndCallKeyCode = decline != 0 ? decline : kKeyD;
    return s;
}

Json HotkeysSettings::toJson() const
{
    return Json{{"isAcceptCallEnabled", isAcceptCallEnabled},
                {"isDeclineEndCallEnabled", isDeclineEndCallEnabled},
                {"acceptCallKeyCode", acceptCallKeyCode},
                {"declineEndCallKeyCode", declineEndCallKeyCode}};
}

} // namespace tvy
