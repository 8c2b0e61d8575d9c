/*
 * Holds what the VoIP settings screen shows as one value, with the small structs that ask for a
 * change to it. fromSettings builds a state from the stored settings, and operator== compares two
 * states field by field, so a holder can tell whether an update changed anything. The update
 * events carry the new value; the empty ones are bare requests whose type is the whole message.
 */
#pragma once

// The state and events of the VoIP settings screen's controller.

#include "models/auth/turn_country.h"
#include "models/settings/settings_parts.h"
#include "models/settings/turn_mode.h"
#include "services/turn/turn_types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// The outcome of the last STUN-server edit: success when the text was valid
// and stored, canceled when it was not.
enum class FormStatus { initial, success, canceled };

// A default-built state is not neutral: declineInbound and the three audio switches start true.
// Code that shows a state before fromSettings has run shows these values, not the stored ones.
struct VoIPSettingsState {
    FormStatus formStatus = FormStatus::initial;
    STUNServer stunServer;
    bool declineInbound = true;
    bool acceptCallbackInDnd = false;
    bool useTurn = false;
    bool useCustomTurnRegion = false;
    TurnMode turnMode = TurnMode::all;
    // Empty means that no region is set, which keeps that case apart from an id of 0.
    std::optional<std::int64_t> turnRegionId;
    std::vector<TurnCountry> turnCountries;
    bool isLoadingCountries = false;
    bool isRefreshingTurnCredentials = false;
    bool autoGainControl = true;
    bool noiseSuppression = true;
    bool echoCancellation = true;
    bool keepConnectionAliveInBackground = false;
    bool showBatteryOptimizationWarning = false;
    bool showServiceStartFailedWarning = false;
    // Takes part in operator==, so two states alike in all else but with revisions 3 and 4 compare
    // unequal.
    int remoteSettingsRevision = 0;
    std::string mobileNumber;
    std::string mobileNumberInput;
    bool isMobileNumberInvalid = false;

    // The stored values, the STUN text as a changed input, every transient
    // field fresh.
    static VoIPSettingsState fromSettings(const VoIPSettings& s)
    {
        // Starts from the defaults, so what is not assigned below falls back to them: the country
        // list, both mobile number strings and the revision, which returns to 0. A caller that
        // needs those must carry them over from the previous state.
        VoIPSettingsState state;
        state.stunServer = STUNServer::dirty(s.userSTUNServer);
        state.declineInbound = s.declineInbound;
        state.acceptCallbackInDnd = s.acceptCallbackInDnd;
        state.useTurn = s.useTurn;
        state.useCustomTurnRegion = s.useCustomTurnRegion;
        state.turnMode = s.turnMode;
        state.turnRegionId = s.turnRegionId;
        state.autoGainControl = s.autoGainControl;
        state.noiseSuppression = s.noiseSuppression;
        state.echoCancellation = s.echoCancellation;
        state.keepConnectionAliveInBackground = s.keepConnectionAliveInBackground;
        return state;
    }
    bool operator==(const VoIPSettingsState& o) const
    {
        // Written out by hand: a new field must be added here too, or a change in that field alone
        // leaves two states equal. The STUN input counts twice, by its text and by whether it is
        // pure, so the same text before and after an edit differs.
        return formStatus == o.formStatus && stunServer.value() == o.stunServer.value() &&
               stunServer.isPure() == o.stunServer.isPure() && declineInbound == o.declineInbound &&
               acceptCallbackInDnd == o.acceptCallbackInDnd && useTurn == o.useTurn &&
               useCustomTurnRegion == o.useCustomTurnRegion && turnMode == o.turnMode &&
               turnRegionId == o.turnRegionId && turnCountries == o.turnCountries &&
               isLoadingCountries == o.isLoadingCountries &&
               isRefreshingTurnCredentials == o.isRefreshingTurnCredentials && autoGainControl == o.autoGainControl &&
               noiseSuppression == o.noiseSuppression && echoCancellation == o.echoCancellation &&
               keepConnectionAliveInBackground == o.keepConnectionAliveInBackground &&
               showBatteryOptimizationWarning == o.showBatteryOptimizationWarning &&
               showServiceStartFailedWarning == o.showServiceStartFailedWarning &&
               remoteSettingsRevision == o.remoteSettingsRevision && mobileNumber == o.mobileNumber &&
               mobileNumberInput == o.mobileNumberInput && isMobileNumberInvalid == o.isMobileNumberInvalid;
    }
};

struct VoIPSettingsUpdateDeclineInboundEvent {
    bool value = false;
};
struct VoIPSettingsUpdateAcceptCallbackInDndEvent {
    bool value = false;
};
struct VoIPSettingsUpdateUserSTUNServerEvent {
    std::string text;
};
struct ResetUserSTUNServerFormEvent { };
struct VoIPSettingsUpdateUseTurnEvent {
    bool value = false;
};
struct VoIPSettingsUpdateTurnModeEvent {
    TurnMode mode = TurnMode::all;
};
struct VoIPSettingsLoadTurnCountriesEvent { };
struct VoIPSettingsUpdateTurnCountryEvent {
    // A plain number, so this event can name a region but cannot say "none".
    std::int64_t id = 0;
};
struct VoIPSettingsUpdateUseCustomTurnRegionEvent {
    bool value = false;
};
// Each field given is stored; none keeps the stored value.
struct VoIPSettingsUpdateAudioProcessingEvent {
    // Optional because a plain bool could not tell "off" from "not given": with only
    // noiseSuppression set to false, the other two fields ask for no change.
    std::optional<bool> autoGainControl;
    std::optional<bool> noiseSuppression;
    std::optional<bool> echoCancellation;
};
// The phone editions' paths; nothing on the desktop sends them.
struct VoIPSettingsUpdateKeepConnectionAliveInBackgroundEvent {
    bool value = false;
};
struct VoIPSettingsMobileNumberChangedEvent {
    std::string text;
};
struct VoIPSettingsMobileNumberSubmittedEvent { };
// The cloud replaced the stored VoIP settings.
struct VoIPSettingsRemoteSettingsChangedEvent { };

} // namespace tvy
