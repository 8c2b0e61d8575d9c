#pragma once

// The call engine's events. Names that begin with "_" are raised only by the
// engine itself.

#include "bloc/bloc/abstract_event.h"
#include "bloc/voip/voip_state.h"
#include "models/crm/client.h"

#include <optional>
#include <set>
#include <string>

namespace tvy {

struct VoIPEvent : AbstractEvent {};

struct ControlVoIPEvent : VoIPEvent {
    std::string id;
};

struct CallVoIPEvent : VoIPEvent {
    std::string id;
    std::string number;
};

#define TVY_VOIP_EVENT(Name, Base, ...)                                                                                \
    struct Name : Base {                                                                                               \
        __VA_ARGS__                                                                                                    \
        bool operator==(const Name&) const = default;                                                                 \
    }

TVY_VOIP_EVENT(_TickCallVoipEvent, VoIPEvent, );
TVY_VOIP_EVENT(ReconnectVoIPEvent, VoIPEvent, );
TVY_VOIP_EVENT(CloseCallViewVoIPEvent, VoIPEvent, bool isCloseCallView = false;);
TVY_VOIP_EVENT(_UpdateCallsEvent, VoIPEvent, CallMap calls;);
TVY_VOIP_EVENT(_IncomingCallVoIPEvent, CallVoIPEvent, );
TVY_VOIP_EVENT(_ConnectingCallVoIPEvent, CallVoIPEvent, );
TVY_VOIP_EVENT(_ProgressCallVoIPEvent, CallVoIPEvent, );
TVY_VOIP_EVENT(_EndCallVoIPEvent, CallVoIPEvent, bool keepActiveCall = false;);
TVY_VOIP_EVENT(AcceptCallControlVoIPEvent, ControlVoIPEvent, bool userInitiated = false;);
TVY_VOIP_EVENT(DeclineCallControlVoIPEvent, ControlVoIPEvent, bool userInitiated = false;);
TVY_VOIP_EVENT(EndCallControlVoIPEvent, ControlVoIPEvent, bool fromPlatformScreen = false;);
TVY_VOIP_EVENT(HoldCallControlVoipEvent, ControlVoIPEvent, );
TVY_VOIP_EVENT(UnholdCallControlVoipEvent, ControlVoIPEvent, );
TVY_VOIP_EVENT(UnmuteCallControlVoipEvent, ControlVoIPEvent, bool flag = false;);
TVY_VOIP_EVENT(ChangeActiveControlVoipEvent, ControlVoIPEvent, bool unHoldActiveCall = false;);
TVY_VOIP_EVENT(_BusyCallControlVoipEvent, ControlVoIPEvent, ExtendedCallTypes callType = ExtendedCallTypes::outgoing;);
TVY_VOIP_EVENT(_OutgoingCallVoIPEvent, CallVoIPEvent, );
// A power-dialer call carries the campaign row it dials, so that the end of
// the call acknowledges that row.
TVY_VOIP_EVENT(CallTheNumberVoipEvent, VoIPEvent, std::string number; std::string clientId;
               ExtendedCallTypes callType = ExtendedCallTypes::outgoing;
               std::optional<std::int64_t> campaignRowId;);
// Calls a mini-CRM client: the given number, else the client's first phone;
// the number's telephony data learns the client's name first.
TVY_VOIP_EVENT(CallClientVoipEvent, VoIPEvent, Client client;
               ExtendedCallTypes callType = ExtendedCallTypes::outgoing; std::optional<std::string> number;);
TVY_VOIP_EVENT(_TransportDisconnectedEvent, VoIPEvent, );
TVY_VOIP_EVENT(_TransportConnectedEvent, VoIPEvent, );
TVY_VOIP_EVENT(_TransportConnectingEvent, VoIPEvent, );
TVY_VOIP_EVENT(_TransportRegistrationStatusChangedEvent, VoIPEvent,
               KamailioRegistrationStatus status = KamailioRegistrationStatus::failed;);
TVY_VOIP_EVENT(SetClientDataFromTelephonyEvent, VoIPEvent, std::string number; std::string clientId; std::string from;
               std::string to;);
TVY_VOIP_EVENT(_GetCrmDataByNumberVoIPEvent, VoIPEvent, std::string id; std::string number; bool isIncoming = false;);
TVY_VOIP_EVENT(EndAllCallsVoIPEvent, VoIPEvent, );
TVY_VOIP_EVENT(EndSpyCallEvent, VoIPEvent, );
TVY_VOIP_EVENT(AutoRouteToCallViewEvent, VoIPEvent, bool isAutoRouteToCallView = false;);
TVY_VOIP_EVENT(_SetAwaitedIOSDeclineCallIdEvent, VoIPEvent, std::string id;);
TVY_VOIP_EVENT(_SetAwaitedNumberEvent, VoIPEvent, AwaitedDial dial;);
TVY_VOIP_EVENT(_ClearPendingDeepLinkDialVoIPEvent, VoIPEvent, );
TVY_VOIP_EVENT(UpdateUserVoIPEvent, VoIPEvent, User user;);

// ---- Hold, mute, capture restart, transfers, DTMF, switching

// `flag` set: the native call screen is already in that state and is left alone.
TVY_VOIP_EVENT(MuteCallControlVoipEvent, ControlVoIPEvent, bool flag = false;);
// The agent's mute mark of a call; the microphone follows the mark of the active call.
TVY_VOIP_EVENT(_SetNativeMutedToCallVoIPEvent, ControlVoIPEvent, bool isMuted = false;);
// The SIP session reported its audio muted or unmuted.
TVY_VOIP_EVENT(_MuteCallVoipEvent, CallVoIPEvent, );
TVY_VOIP_EVENT(_UnmuteCallVoipEvent, CallVoIPEvent, );
// Transfers the active call to a number.
TVY_VOIP_EVENT(BlindTransferVoipEvent, VoIPEvent, std::string number; bool isCallAssist = false;);
// Joins the active call with the agent's other call `id`.
TVY_VOIP_EVENT(AttendedTransferTheNumberVoipEvent, VoIPEvent, std::string id;);
// The platform moved the active call with `number` on to `to`.
TVY_VOIP_EVENT(SetActiveCallNumberAfterTransferEvent, VoIPEvent, std::string number; std::string to; std::string from;
               std::string clientId;);
// Key tones for the active call ("0"-"9", "*", "#", "A"-"D").
TVY_VOIP_EVENT(SendDTMFVoipEvent, VoIPEvent, std::string tones;);

// ---- Auto answer
TVY_VOIP_EVENT(_AutoAcceptCallVoIPEvent, VoIPEvent, std::string id;);
TVY_VOIP_EVENT(_AutoDeclineCallVoIPEvent, VoIPEvent, std::string id;);
TVY_VOIP_EVENT(_AutoCallVoIPEvent, VoIPEvent, std::string number;);
TVY_VOIP_EVENT(_ClearAutoAcceptCallVoIPEvent, VoIPEvent, );
TVY_VOIP_EVENT(_StartAutoAnswerVoIPEvent, VoIPEvent, std::string id;);
TVY_VOIP_EVENT(_UpdateAutoAnswerProgressVoIPEvent, VoIPEvent, double progress = 0;);
TVY_VOIP_EVENT(_CompleteAutoAnswerVoIPEvent, VoIPEvent, std::string id;);
TVY_VOIP_EVENT(_CancelAutoAnswerVoIPEvent, VoIPEvent, );

// ---- Caller data, listen-in, hooks, remote settings, relay switch

TVY_VOIP_EVENT(_ContactBookLoadedVoIPEvent, VoIPEvent, );
// The call-quality monitor asks to move call `id` off the relays given.
TVY_VOIP_EVENT(_SwitchTurnServerVoIPEvent, VoIPEvent, std::string id; std::set<std::string> relaysToExclude;);
TVY_VOIP_EVENT(_ApplyRemoteVoIPSettingsVoIPEvent, VoIPEvent, );
TVY_VOIP_EVENT(SetCrmDataToCallVoIPEvent, VoIPEvent, std::string number; CRMCallData data;);
TVY_VOIP_EVENT(SetClientNameToCallVoIPEvent, VoIPEvent, std::string number; std::string clientName;);
TVY_VOIP_EVENT(_SetForwardingSchemeToCallVoIPEvent, VoIPEvent, std::string sipCallId; std::string forwardingScheme;);
TVY_VOIP_EVENT(_SetReportsUniqueIdToCallVoIPEvent, VoIPEvent, std::string sipCallId; std::string reportsUniqueId;);
TVY_VOIP_EVENT(_SpyCallTheNumberVoipEvent, VoIPEvent, std::string number; std::string spyId;
               ExtendedCallTypes callType = ExtendedCallTypes::deepLinkSpy; std::optional<std::string> clientId;);

#undef TVY_VOIP_EVENT

} // namespace tvy
