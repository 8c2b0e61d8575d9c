#pragma once

// The call engine: owns the call table, listens to the SIP user agent, and
// runs the road of every incoming and outgoing call with its sounds, timers
// and notification.

#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "bloc/voip/voip_state.h"
#include "platform/sip/user_agent.h"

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

class VoIPBloc : public AbstractInternetBloc<VoIPState, VoIPPresentationEvent>, public sip::Listener {
public:
    // Fails without a signed-in agent.
    explicit VoIPBloc(VoIPBlocDeps deps);
    ~VoIPBloc() override;

    void start() override;
    Task<void> close() override;

    static constexpr int kMaxCalls = 5;
    static constexpr std::chrono::seconds kAcceptThrottle{5};

    // sip::Listener
    void transportStateChanged(sip::TransportState state, const sip::Cause& cause) override;
    void registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause) override;
    void callStateChanged(const std::shared_ptr<sip::Session>& session, const sip::CallStateEvent& event) override;
    void newReinvite(const std::shared_ptr<sip::Session>& session, const sip::Message& request) override;

    static bool shouldThrottleAcceptCall(std::optional<SteadyTime> lastAccept, SteadyTime now);
    // The calls to hold when `acceptedId` is answered, in order.
    static std::vector<std::string> callIdsToHoldOnAccept(const std::string& acceptedId,
                                                          const std::vector<std::string>& inConversation,
                                                          const std::vector<std::string>& holdSent,
                                                          const std::string& previousActiveCallId);
    // The settings-based decline of a new incoming call.
    bool isDeclineCall() const;
    // The id a session is known by in the table (also after it ended).
    std::optional<std::string> idOfSession(const sip::Session* session) const;
    GeneralPlayer& player() { return *player_; }
    bool isTickerRunning() const;

private:
    static VoIPState initialStateFor(VoIPAccount& account);
    std::string callIdFor(const std::shared_ptr<sip::Session>& session);
    static std::optional<std::string> headerValue(const sip::Session& session, std::string_view name);
    static std::string remoteNumber(const sip::Session& session);
    void incomingCall(const std::string& id, const std::string& number, const std::shared_ptr<sip::Session>& session,
                      const sip::CallStateEvent& event);
    void outgoingCall(const std::string& id, const std::string& number, const std::shared_ptr<sip::Session>& session,
                      const sip::CallStateEvent& event);
    void decline(const std::string& id, const std::string& why);

    // Sounds. Every play starts a new generation; a stop scheduled for an
    // older generation does nothing, so it never silences a newer sound.
    void playSound(const std::string& file, bool loop, bool asset = false);
    void stopSound();
    void stopSoundLater(std::chrono::milliseconds delay);
    bool anotherCallRings(const std::string& exceptId) const;

    void startTicker();
    void stopTicker();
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
    Task<void> _transportDisconnectedEvent(const _TransportDisconnectedEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _transportConnectedEvent(const _TransportConnectedEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _transportConnectingEvent(const _TransportConnectingEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _transportRegistrationStatusChangedEvent(const _TransportRegistrationStatusChangedEvent& event,
                                                        Emitter<VoIPState>& emitter);
    Task<void> _setClientDataFromTelephonyEvent(const SetClientDataFromTelephonyEvent& event,
                                                Emitter<VoIPState>& emitter);
    Task<void> _getCrmDataByNumberVoIPEvent(const _GetCrmDataByNumberVoIPEvent& event, Emitter<VoIPState>& emitter);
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
    // What became of a hold or unhold request.
    enum class HoldRequestResult { sent, queued, notNeeded };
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
    void onHoldAnswered(const std::string& id);
    // A queued request with no re-INVITE of ours to wait for (the far side's,
    // or one sent for another reason, is in flight) is asked again later.
    void retryQueuedLater(const std::string& id);
    void onUnholdAnswered(const std::string& id);
    void applyInboundAudio(const std::string& id);
    void startCaptureCheck(const std::string& id);
    Task<void> restartCaptureIfStalled(std::string id);
    Task<void> checkCapture(std::string id, CallbackGuard alive);
    bool isCaptureRestartAllowed(const std::string& id, const ExtendedCall& call) const;
    Task<void> muteMicrophone(ExtendedCall call, bool mute);
    // Follows a REFER until it is accepted, fails or times out; on
    // acceptance the calls of `endIds` are ended.
    void watchTransfer(const std::string& name, const std::shared_ptr<sip::ReferSubscriber>& subscriber,
                       std::vector<std::string> endIds);
    void finishTransfer(std::uint64_t serial, const std::string& name, const std::string& outcome, bool accepted,
                        const std::vector<std::string>& endIds);
    // The calls a hold re-INVITE went out for and no unhold since.
    std::vector<std::string> holdSentIds() const;
    // Forgets the in-call bookkeeping of a call that left the table.
    void forgetInCall(const std::string& id);
    // How long a transfer may wait for the far side's verdict before the
    // agent is told it failed.
    static constexpr std::chrono::seconds kTransferTimeout{60};
    static constexpr std::chrono::milliseconds kCaptureSampleInterval{500};
    static constexpr std::chrono::milliseconds kQueuedRetryInterval{500};
    static constexpr int kCaptureRestartAttempts = 3;

    // ---- Auto answer and the call-quality monitor (voip_bloc_auto_answer.cpp)
    void registerAutoAnswerHandlers();
public:
    // The queued incoming call (ringing, not answered) that began first.
    static std::optional<std::string> firstQueuedIncomingCallId(const CallMap& calls);
    // Whether a countdown may run for `id`: it is the one under countdown, or,
    // with none under countdown, the first queued incoming call.
    static bool shouldStartAutoAnswerForCall(const std::optional<std::string>& autoAnswerCallId,
                                             const CallMap& calls, const std::string& id);
    // Whether the agent may be answered for: enabled, Online, no other call in
    // conversation, and the pause after the last conversation is over.
    static bool canStartAutoAnswer(const AppStatus& status, const CallMap& calls, const std::string& id,
                                   std::optional<SteadyTime> lastConversationEnd, SteadyTime now,
                                   const EffectiveAutoAnswerSettings& settings);
    static constexpr std::chrono::milliseconds kAutoAnswerTick{50};

private:
    Task<void> _autoAcceptCallVoIPEvent(const _AutoAcceptCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _autoDeclineCallVoIPEvent(const _AutoDeclineCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _autoCallVoIPEvent(const _AutoCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _clearAutoAcceptCallVoIPEvent(const _ClearAutoAcceptCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _startAutoAnswerVoIPEvent(const _StartAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _updateAutoAnswerProgressVoIPEvent(const _UpdateAutoAnswerProgressVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter);
    Task<void> _completeAutoAnswerVoIPEvent(const _CompleteAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _cancelAutoAnswerVoIPEvent(const _CancelAutoAnswerVoIPEvent& event, Emitter<VoIPState>& emitter);
    void cancelAutoAnswerTimer();
    void scheduleAutoAnswerBeep(std::int64_t delaySeconds);
    void playAutoAnswerBeep();
    // The incoming road hands a ringing call to the countdown.
    void startAutoAnswerIfAllowed(const std::string& id, const CallMap& calls);
    // A call that ends after it was in conversation starts the pause of auto answer.
    void noteCallEndedForAutoAnswer(const std::string& id, bool wasConversation);
    // Watches the call's audio once its media is established.
    void startAudioMonitoringIfNeeded(const std::shared_ptr<sip::Session>& session, const std::string& id);
    void stopAudioMonitoring(const std::string& id);

    // ---- Caller data, listen-in, hooks, remote settings, relay switch (voip_bloc_hooks.cpp)
    void registerHookHandlers();
    // The outside sources the engine listens to: the contact book, the remote
    // settings notices and the monitor's relay-switch requests; with
    // `listenIn`, the confirmed listen-in links (after the agent started).
    void subscribeHookSources(bool listenIn);
    void cancelHookSources();
    void setClientDataFromCallHeaders(const sip::Session& session, const std::string& number);
    bool hasCalls() const;
    // Puts a changed call into the table, into the calls being set up when
    // it is one of them, and into the active call when it is that one.
    void putCall(const ExtendedCall& changed, Emitter<VoIPState>& emitter);
    void updateCallBySipCallId(const std::string& sipCallId, Emitter<VoIPState>& emitter,
                               const std::function<void(ExtendedCall&)>& change);
    // Whether a MESSAGE may change the call with this SIP Call-ID: the call
    // is in the table and the MESSAGE is not part of another call's dialog.
    bool messageBelongsToCall(const sip::Message& request, const std::string& sipCallId) const;
    Task<void> onListenInLink(ListenInLink link);

    Task<void> _contactBookLoadedVoIPEvent(const _ContactBookLoadedVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _switchTurnServerVoIPEvent(const _SwitchTurnServerVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _applyRemoteVoIPSettingsVoIPEvent(const _ApplyRemoteVoIPSettingsVoIPEvent& event,
                                                 Emitter<VoIPState>& emitter);
    Task<void> _setCrmDataToCallVoIPEvent(const SetCrmDataToCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _setClientNameToCallVoIPEvent(const SetClientNameToCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _setForwardingSchemeToCallVoIPEvent(const _SetForwardingSchemeToCallVoIPEvent& event,
                                                   Emitter<VoIPState>& emitter);
    Task<void> _setReportsUniqueIdToCallVoIPEvent(const _SetReportsUniqueIdToCallVoIPEvent& event,
                                                  Emitter<VoIPState>& emitter);
    Task<void> _spyCallTheNumberVoipEvent(const _SpyCallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter);

public:
    // sip::Listener: a MESSAGE of the telephony platform about one of the
    // calls (its reports id or its forwarding scheme).
    void newMessage(const sip::Message& request) override;
    // (SIP Call-ID, reports id) of a decoded MESSAGE body that names both as
    // non-empty texts; none otherwise.
    static std::optional<std::pair<std::string, std::string>>
    reportsUniqueIdFromMessage(const nlohmann::ordered_json& body);
    // The power-dialer hook: every path that takes a call out of the table
    // reports it here (through deps.powerDialer->onCallRemoved); it acts once
    // per call, whichever path reports first.
    void powerDialerCallEnded(const ExtendedCall& call, sip::CallState finalState);

protected:
    void onResumedLifecycle() override;
    void onPausedLifecycle() override;

private:

    VoIPBlocDeps deps_;
    std::unique_ptr<GeneralPlayer> player_;
    std::map<std::string, SteadyTime> acceptTimes_;
    std::map<std::string, SteadyTime> iceTimers_;
    // The id each live session was entered under: an "X-Uniqueid" repeated
    // by a second INVITE must not take over the call that holds it.
    std::map<const sip::Session*, std::string> sessionIds_;
    std::vector<Task<void>> background_;
    Timer& tickTimer_;
    Timer& closeCallViewTimer_;
    Timer& conflictRegistrationTimer_;
    Timer& activeCallReconnectionTimer_;
    Timer& soundStopTimer_;
    int tickCount_ = 0;
    int ringLimit_ = 0;
    std::uint64_t soundGeneration_ = 0;
    // Outgoing calls whose far side's early media is heard: no local ringback.
    std::set<std::string> earlyMediaHeard_;

    // ---- In-call bookkeeping (voip_bloc_in_call.cpp)
    // Calls put on hold by a sent hold re-INVITE, with the time it went out.
    std::map<std::string, SteadyTime> holdTimes_;
    // Calls whose received audio is switched off.
    std::set<std::string> heldCalls_;
    // Unholds waiting for the answer to the hold in flight, and the reverse.
    std::set<std::string> pendingUnholds_;
    std::set<std::string> pendingHolds_;
    // Calls with a hold or unhold re-INVITE of ours unanswered.
    std::set<std::string> reinvitesInFlight_;
    std::set<std::string> captureRestartsRunning_;
    std::set<std::string> captureRestartsRequestedAgain_;
    // Transfers still waiting for the far side, by serial, with their time-out.
    std::map<std::uint64_t, Clock::TimerId> transfers_;
    std::uint64_t nextTransfer_ = 0;
    // Stops the capture checks when the engine closes.
    std::stop_source inCallStop_;

    // ---- Auto-answer bookkeeping (voip_bloc_auto_answer.cpp)
    Timer* autoAnswerProgressTimer_ = nullptr;
    Timer* autoAnswerBeepTimer_ = nullptr;
    SteadyTime autoAnswerStart_{};
    std::int64_t autoAnswerDelaySeconds_ = 0;
    // When the last call that was in conversation left the table.
    std::optional<SteadyTime> lastConversationEnd_;

    // ---- Hook bookkeeping (voip_bloc_hooks.cpp)
    // The power dialer as the application gave it; deps_.powerDialer is the
    // hook in front of it.
    VoIPPowerDialer* powerDialerInner_ = nullptr;
    std::unique_ptr<VoIPPowerDialer> powerDialerHook_;
    // Calls (by uuid) the power-dialer hook has run for.
    std::set<std::string> powerDialerReported_;
    Timer* powerDialerRetryTimer_ = nullptr;
    bool pendingRemoteVoIPSettings_ = false;
    std::function<void()> cancelContactBook_, cancelRemoteSettings_, cancelTurnSwitch_, cancelListenIn_;
};

} // namespace tvy
