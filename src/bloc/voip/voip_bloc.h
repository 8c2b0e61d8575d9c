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
#include <map>
#include <memory>
#include <optional>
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

    VoIPBlocDeps deps_;
    std::unique_ptr<GeneralPlayer> player_;
    std::map<std::string, SteadyTime> acceptTimes_;
    std::map<std::string, SteadyTime> iceTimers_;
    // The id each live session was entered under: an "X-Uniqueid" repeated
    // by a second INVITE must not take over the call that holds it.
    std::map<const sip::Session*, std::string> sessionIds_;
    std::vector<std::string> holdSent_;
    std::vector<Task<void>> background_;
    Timer& tickTimer_;
    Timer& closeCallViewTimer_;
    Timer& conflictRegistrationTimer_;
    Timer& activeCallReconnectionTimer_;
    Timer& soundStopTimer_;
    int tickCount_ = 0;
    int ringLimit_ = 0;
    std::uint64_t soundGeneration_ = 0;

    // ---- In-call bookkeeping (voip_bloc_in_call.cpp)

    // ---- Auto-answer bookkeeping (voip_bloc_auto_answer.cpp)
    Timer* autoAnswerProgressTimer_ = nullptr;
    Timer* autoAnswerBeepTimer_ = nullptr;
    SteadyTime autoAnswerStart_{};
    std::int64_t autoAnswerDelaySeconds_ = 0;
    // When the last call that was in conversation left the table.
    std::optional<SteadyTime> lastConversationEnd_;

    // ---- Hook bookkeeping (voip_bloc_hooks.cpp)
};

} // namespace tvy
