#pragma once

// The call engine: owns the call table, listens to the SIP user agent, and
// runs the road of every incoming and outgoing call with its sounds, timers
// and notification.

#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/voip/auto_answer.h"
#include "bloc/voip/call_hooks.h"
#include "bloc/voip/call_message_router.h"
#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"
#include "bloc/voip/capture_watchdog.h"
#include "bloc/voip/connection_watch.h"
#include "bloc/voip/hold_coordinator.h"
#include "bloc/voip/power_dialer_hook.h"
#include "bloc/voip/transfer_tracker.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "bloc/voip/voip_state.h"
#include "models/calls/call_session.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tvy {

class GeneralPlayer;
struct EffectiveAutoAnswerSettings;
class SoundOutput;
class TelephonyDataStoreRepository;

struct VoIPBlocDeps {
    VoIPSipGateway& sip;
    VoIPAccount& account;
    VoIPSettingsSource& settings;
    TelephonyDataStoreRepository& telephony;
    CallNotifier& notifier;
    VoIPPowerDialer* powerDialer = nullptr;
    VoIPHost* host = nullptr;
    // The output of the ringtone and call sounds; the media stack's when null.
    std::unique_ptr<SoundOutput> soundOutput;
    VoIPAudioMonitor* audioMonitor = nullptr;
    // Caller data, listen-in and hooks; each may be null (then the engine
    // does without it).
    VoIPCallerLookup* callerLookup = nullptr;
    CallNotificationUpdater* notificationUpdater = nullptr;
    VoIPContactBookEvents* contactBook = nullptr;
    VoIPRemoteSettings* remoteSettings = nullptr;
    VoIPListenInLinks* listenInLinks = nullptr;
    VoIPSipCalls* sipCalls = nullptr;
    VoIPPowerDialerControl* powerDialerControl = nullptr;
};

class VoIPBloc : public AbstractInternetBloc<VoIPState, VoIPPresentationEvent>, public calls::CallListener {
public:
    // Fails without a signed-in agent.
    explicit VoIPBloc(VoIPBlocDeps deps);
    ~VoIPBloc() override;

    void start() override;
    Task<void> close() override;

    static constexpr int kMaxCalls = 5;
    static constexpr std::chrono::seconds kAcceptThrottle{5};

    // calls::CallListener: the SIP user agent's reports
    void transportStateChanged(calls::TransportState state, const calls::Cause& cause) override;
    void registrationStateChanged(calls::RegistrationState state, const calls::Cause& cause) override;
    void callStateChanged(const std::shared_ptr<calls::CallSession>& session, const calls::CallStateEvent& event) override;
    void newReinvite(const std::shared_ptr<calls::CallSession>& session) override;

    static bool shouldThrottleAcceptCall(std::optional<SteadyTime> lastAccept, SteadyTime now);
    // The calls to hold when `acceptedId` is answered, in order.
    static std::vector<std::string> callIdsToHoldOnAccept(const std::string& acceptedId,
                                                          const std::vector<std::string>& inConversation,
                                                          const std::vector<std::string>& holdSent,
                                                          const std::string& previousActiveCallId);
    // The settings-based decline of a new incoming call.
    bool isDeclineCall() const;
    // The id a session is known by in the table (also after it ended).
    std::optional<std::string> idOfSession(const calls::CallSession* session) const;
    GeneralPlayer& player() { return sounds_.player(); }
    bool isTickerRunning() const;

private:
    static VoIPState initialStateFor(VoIPAccount& account);
    std::string callIdFor(const std::shared_ptr<calls::CallSession>& session);
    static std::optional<std::string> headerValue(const calls::CallSession& session, std::string_view name);
    static std::string remoteNumber(const calls::CallSession& session);
    void incomingCall(const std::string& id, const std::string& number, const std::shared_ptr<calls::CallSession>& session,
                      const calls::CallStateEvent& event);
    void outgoingCall(const std::string& id, const std::string& number, const std::shared_ptr<calls::CallSession>& session,
                      const calls::CallStateEvent& event);
    void decline(const std::string& id, const std::string& why);

    static std::unique_ptr<GeneralPlayer> makePlayer(VoIPBlocDeps& deps);
    bool anotherCallRings(const std::string& exceptId) const;

    Task<void> clearNotification(std::string id);
    void keep(Task<void> task);
    std::int64_t nowMs() const;
    Settings settings() const;

    Task<void> _tickCallVoipEvent(const _TickCallVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _reconnectVoIPEvent(const ReconnectVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _closeCallViewVoIPEvent(const CloseCallViewVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _updateCallsEvent(const _UpdateCallsEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _incomingCallVoIPEvent(const _IncomingCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _connectingCallVoIPEvent(const _ConnectingCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _progressCallVoIPEvent(const _ProgressCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _endCallVoIPEvent(const _EndCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _acceptCallControlVoIPEvent(const AcceptCallControlVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _declineCallControlVoIPEvent(const DeclineCallControlVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _endCallControlVoIPEvent(const EndCallControlVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _unmuteCallControlVoipEvent(const UnmuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _holdCallControlVoipEvent(const HoldCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _unholdCallControlVoipEvent(const UnholdCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _changeActiveControlVoipEvent(const ChangeActiveControlVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _busyCallControlVoipEvent(const _BusyCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _outgoingCallVoIPEvent(const _OutgoingCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _callTheNumberVoipEvent(const CallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter);
    void _callClientVoipEvent(const CallClientVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _transportDisconnectedEvent(const _TransportDisconnectedEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _transportConnectedEvent(const _TransportConnectedEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _transportConnectingEvent(const _TransportConnectingEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _transportRegistrationStatusChangedEvent(const _TransportRegistrationStatusChangedEvent& event,
                                                        Emitter<VoIPState>& emitter);
    Task<void> _setClientDataFromTelephonyEvent(const SetClientDataFromTelephonyEvent& event,
                                                Emitter<VoIPState>& emitter);
    Task<void> _endAllCalls(const EndAllCallsVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _endSpyCallEvent(const EndSpyCallEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _autoRouteToCallViewEvent(const AutoRouteToCallViewEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _setAwaitedIOSDeclineCallIdEvent(const _SetAwaitedIOSDeclineCallIdEvent& event,
                                                Emitter<VoIPState>& emitter);
    Task<void> _setAwaitedNumberEvent(const _SetAwaitedNumberEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _clearPendingDeepLinkDialVoIPEvent(const _ClearPendingDeepLinkDialVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter);
    Task<void> _updateUserVoIPEvent(const UpdateUserVoIPEvent& event, Emitter<VoIPState>& emitter);

    // ---- Hold, mute, capture restart, transfers, DTMF, switching (voip_bloc_in_call.cpp)
    void registerInCallHandlers();
    Task<void> _muteCallControlVoipEvent(const MuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _setNativeMutedToCallVoIPEvent(const _SetNativeMutedToCallVoIPEvent& event,
                                              Emitter<VoIPState>& emitter);
    Task<void> _muteCallVoipEvent(const _MuteCallVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _unmuteCallVoipEvent(const _UnmuteCallVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _attendedTransferVoipEvent(const AttendedTransferTheNumberVoipEvent& event,
                                          Emitter<VoIPState>& emitter);
    Task<void> _blindTransferVoipEvent(const BlindTransferVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _setActiveCallNumberAfterTransferEvent(const SetActiveCallNumberAfterTransferEvent& event,
                                                      Emitter<VoIPState>& emitter);
    Task<void> _sendDTMFVoipEvent(const SendDTMFVoipEvent& event, Emitter<VoIPState>& emitter);
    // The hold coordinator's ports.
    bool requestHold(const std::string& id, bool hold, std::function<void()> onAnswer);
    std::optional<HoldCoordinator::Flags> holdFlags(const std::string& id) const;
    void setInboundAudio(const std::string& id, bool enabled);
    bool isActiveCall(const std::string& id) const;
    // The capture watchdog's ports.
    Task<std::optional<std::int64_t>> outboundPacketsSent(std::string id);
    bool mayRestartCapture(const std::string& id) const;
    void restartCapture(const std::string& id);
    bool isCaptureRestartAllowed(const std::string& id, const ExtendedCall& call) const;
    Task<void> muteMicrophone(ExtendedCall call, bool mute);
    // Forgets the in-call bookkeeping of a call that left the table.
    void forgetInCall(const std::string& id);

    // ---- Auto answer and the call-quality monitor (voip_bloc_auto_answer.cpp)
    void registerAutoAnswerHandlers();
    Task<void> _autoAcceptCallVoIPEvent(const _AutoAcceptCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _autoDeclineCallVoIPEvent(const _AutoDeclineCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _autoCallVoIPEvent(const _AutoCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _clearAutoAcceptCallVoIPEvent(const _ClearAutoAcceptCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _startAutoAnswerVoIPEvent(const _StartAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _updateAutoAnswerProgressVoIPEvent(const _UpdateAutoAnswerProgressVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter);
    Task<void> _completeAutoAnswerVoIPEvent(const _CompleteAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _cancelAutoAnswerVoIPEvent(const _CancelAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter);
    void playAutoAnswerBeep();
    // The incoming road hands a ringing call to the countdown.
    void startAutoAnswerIfAllowed(const std::string& id, const CallMap& calls);
    // A call that ends after it was in conversation starts the pause of auto answer.
    void noteCallEndedForAutoAnswer(const std::string& id, bool wasConversation);
    // Watches the call's audio once its media is established.
    void startAudioMonitoringIfNeeded(const std::shared_ptr<calls::CallSession>& session, const std::string& id);
    void stopAudioMonitoring(const std::string& id);

    // ---- Caller data, listen-in, hooks, remote settings, relay switch (voip_bloc_hooks.cpp)
    void registerHookHandlers();
    void setClientDataFromCallHeaders(const calls::CallSession& session, const std::string& number);
    bool hasCalls() const;
    // Puts a changed call into the table, into the calls being set up when
    // it is one of them, and into the active call when it is that one.
    void putCall(const ExtendedCall& changed, Emitter<VoIPState>& emitter);
    void updateCallBySipCallId(const std::string& sipCallId, Emitter<VoIPState>& emitter,
                               const std::function<void(ExtendedCall&)>& change);
    // The calls as the MESSAGE router sees them.
    std::vector<CallMessageRouter::Dialog> messageDialogs() const;

    Task<void> _setCrmDataToCallVoIPEvent(const SetCrmDataToCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _setClientNameToCallVoIPEvent(const SetClientNameToCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _setForwardingSchemeToCallVoIPEvent(const _SetForwardingSchemeToCallVoIPEvent& event,
                                                   Emitter<VoIPState>& emitter);
    Task<void> _setReportsUniqueIdToCallVoIPEvent(const _SetReportsUniqueIdToCallVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter);
    Task<void> _spyCallTheNumberVoipEvent(const _SpyCallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter);

public:
    // calls::CallListener: a MESSAGE of the telephony platform about one of the
    // calls (its reports id or its forwarding scheme).
    void newMessage(const calls::CallMessage& request) override;

protected:
    void onResumedLifecycle() override;
    void onPausedLifecycle() override;

private:

    VoIPBlocDeps deps_;
    std::map<std::string, SteadyTime> acceptTimes_;
    std::map<std::string, SteadyTime> iceTimers_;
    // The id each live session was entered under: an "X-Uniqueid" repeated
    // by a second INVITE must not take over the call that holds it.
    std::map<const calls::CallSession*, std::string> sessionIds_;
    std::vector<Task<void>> background_;
    ConnectionWatch connection_;
    CallSounds sounds_;
    CallTicker ticker_;
    // Outgoing calls whose far side's early media is heard: no local ringback.
    std::set<std::string> earlyMediaHeard_;

    // ---- In-call bookkeeping (voip_bloc_in_call.cpp)
    TransferTracker transfers_;
    CaptureWatchdog capture_;
    HoldCoordinator hold_;

    // ---- Auto-answer bookkeeping (voip_bloc_auto_answer.cpp)
    AutoAnswer autoAnswer_;

    // ---- Hook bookkeeping (voip_bloc_hooks.cpp)
    // In front of the power dialer the application gave; deps_.powerDialer
    // points to it.
    PowerDialerHook powerDialer_;
    CallMessageRouter messages_;
    CallHooks hooks_;
};

} // namespace tvy
