#pragma once

// The eleven parts of the settings document. Plain values: a change is a
// copy with fields assigned (which also lets audioInput/audioOutput be set
// back to none). Each part reads leniently (absent or null fields take their
// defaults; a wrong JSON type throws JsonFormatError) and writes every field.
// The defaults are the member initialisers below; each part's keys, readers
// and cloud form are one table in settings_parts.cpp (settings_fields.h).

#include "models/account/account.h"
#include "models/settings/audio_device.h"
#include "models/settings/json_fields.h"
#include "models/settings/turn_mode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct AccountsSettings {
    std::vector<Account> accounts;

    static AccountsSettings defaultState() { return {}; }
    static AccountsSettings fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AccountsSettings&) const = default;
};

struct ApplicationSettings {
    bool alwaysOnTop = true;
    std::string lang = "en";
    double appWidth = 400.0;
    double appHeight = 710.0;
    bool expandCallView = true;

    static ApplicationSettings defaultState() { return {}; }
    static ApplicationSettings fromJson(const Json& json);
    Json toJson() const;
    Json toCloudJson() const;
    bool operator==(const ApplicationSettings&) const = default;
};

struct NotificationsAndSoundsSettings {
    double ringtoneVolumeLevel = 100.0;
    bool isMessengerPushNotificationEnabled = true;
    bool isMessengerSoundNotificationOnDialogueEnabled = true;
    bool isMessengerSoundNotificationOnMessageEnabled = true;
    bool isCallSoundNotificationEnabled = true;
    bool isAiVoiceAgentPushNotificationEnabled = true;
    std::string ringtoneFileName = "ringtone.mp3";
    std::optional<AudioDevice> audioInput;
    std::optional<AudioDevice> audioOutput;

    static NotificationsAndSoundsSettings defaultState() { return {}; }
    static NotificationsAndSoundsSettings fromJson(const Json& json);
    Json toJson() const;
    Json toCloudJson() const;
    bool operator==(const NotificationsAndSoundsSettings&) const = default;
};

struct VistrelSettings {
    std::string periodInDays = "7";
    std::string sessionsLimit = "10";
    bool enabledGeneralInfo = true;
    bool enabledTopPagesForPeriod = true;
    bool enabledAllSessionsForPeriod = true;

    static VistrelSettings defaultState() { return {}; }
    static VistrelSettings fromJson(const Json& json);
    Json toJson() const;
    Json toCloudJson() const;
    bool operator==(const VistrelSettings&) const = default;
};

struct CallHistorySettings {
    std::string periodInDays = "7";
    std::string callsLimit = "25";

    static CallHistorySettings defaultState() { return {}; }
    static CallHistorySettings fromJson(const Json& json);
    Json toJson() const;
    Json toCloudJson() const;
    bool operator==(const CallHistorySettings&) const = default;
};

struct AutoAnswerSettings {
    bool isEnabled = false;
    std::string delayInSeconds = "2";
    std::string timeoutBetweenCallsInSeconds = "180";

    static AutoAnswerSettings defaultState() { return {}; }
    static AutoAnswerSettings fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AutoAnswerSettings&) const = default;
};

struct VoIPSettings {
    bool declineInbound = true;
    bool acceptCallbackInDnd = false;
    std::string userSTUNServer;
    bool useTurn = false;
    TurnMode turnMode = TurnMode::all;
    bool useCustomTurnRegion = false;
    std::optional<std::int64_t> turnRegionId;
    bool autoGainControl = true;
    bool noiseSuppression = true;
    bool echoCancellation = true;
    bool keepConnectionAliveInBackground = false;

    static VoIPSettings defaultState() { return {}; }
    static VoIPSettings fromJson(const Json& json);
    Json toJson() const;
    Json toCloudJson() const;
    // Every field counts, the hand-chosen region flag included.
    bool operator==(const VoIPSettings&) const = default;
};

struct PowerDialerSettings {
    std::string timeoutBetweenCalls = "60";
    std::string dialingDuration = "30";
    bool isPriority = false;

    static PowerDialerSettings defaultState() { return {}; }
    static PowerDialerSettings fromJson(const Json& json);
    Json toJson() const;
    Json toCloudJson() const;
    bool operator==(const PowerDialerSettings&) const = default;
};

struct DebugSettings {
    std::string registrationServer;

    static DebugSettings defaultState() { return {}; }
    // "registrationServer" is required.
    static DebugSettings fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const DebugSettings&) const = default;
};

struct MediaSettings {
    bool allowCellular = true;

    static MediaSettings defaultState() { return {}; }
    static MediaSettings fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const MediaSettings&) const = default;
};

struct HotkeysSettings {
    static constexpr std::int64_t kKeyA = 0x70004; // USB HID usage page 7, key A
    static constexpr std::int64_t kKeyD = 0x70007; // key D

    bool isAcceptCallEnabled = false;
    bool isDeclineEndCallEnabled = false;
    std::int64_t acceptCallKeyCode = kKeyA;
    std::int64_t declineEndCallKeyCode = kKeyD;

    static HotkeysSettings defaultState() { return {}; }
    static HotkeysSettings fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const HotkeysSettings&) const = default;
};

} // namespace tvy
