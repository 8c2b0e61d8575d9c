#pragma once

// The agent's settings document: eleven parts, stored whole under "settings",
// sent to the backend in its cloud form (base64 of a richer JSON with the
// allowed values and titles of each field) and read back from it.

#include "models/settings/settings_parts.h"

#include <optional>
#include <string>

namespace tvy {

struct Settings {
    AccountsSettings accountsSettings;
    ApplicationSettings applicationSettings;
    NotificationsAndSoundsSettings notificationsAndSoundsSettings;
    VistrelSettings vistrelSettings;
    CallHistorySettings callHistorySettings;
    AutoAnswerSettings autoAnswerSettings;
    VoIPSettings voIPSettings;
    PowerDialerSettings powerDialerSettings;
    DebugSettings debugSettings;
    MediaSettings mediaSettings;
    HotkeysSettings hotkeysSettings;

    static Settings defaultState() { return {}; }

    // The stored form. Throws JsonFormatError on a document that fails; the
    // callers substitute the whole default document.
    static Settings fromJson(const Json& json);
    Json toJson() const;

    Json toCloudJson() const;
    std::string toBase64() const;
    // The document of a base64 cloud form; nothing (logged with the tag
    // "Settings", "fromBase64") when it is not one.
    static std::optional<Settings> tryFromBase64(std::string_view text);
    // As tryFromBase64, with the default document for nothing or failure.
    static Settings fromBase64(const std::optional<std::string>& text);

    // This document with every field that the cloud form carries taken from
    // `cloud`; the parts it leaves out (auto answer, debug, media and the two
    // messenger sound flags) keep their values here.
    Settings withCloudFieldsOf(const Settings& cloud) const;

    bool operator==(const Settings&) const = default;
};

} // namespace tvy
