#pragma once

// The call engine: owns the call table and maps its events to the state the
// views read. The roads of incoming and outgoing calls, the agent's controls,
// sounds, timers, hold, transfers, auto answer and the hooks to the sources
// around it are parts it owns, each with its own state.

#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/voip/auto_answer.h"
#include "bloc/voip/call_controls.h"
#include "bloc/voip/call_hooks.h"
#include "bloc/voip/call_media.h"
#include "bloc/voip/call_message_router.h"
#include "bloc/voip/call_session_router.h"
#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"
#include "bloc/voip/capture_watchdog.h"
#include "bloc/voip/connection_watch.h"
#include "bloc/voip/hold_coordinator.h"
#include "bloc/voip/incoming_call_flow.h"
#include "bloc/voip/outgoing_call_flow.h"
#include "bloc/voip/power_dialer_hook.h"
#include "bloc/voip/transfer_tracker.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "bloc/voip/voip_state.h"
#include "models/calls/call_session.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

class GeneralPlayer;

class VoIPBloc : public AbstractInternetBloc<VoIPState, VoIPPresentationEvent>, public calls::CallListener {
public:
    // Fails without a signed-in agent.
    explicit VoIPBloc(VoIPBlocDeps deps);
    ~VoIPBloc() override;

    void start() override;
    Task<void> close() override;

    static constexpr int kMaxCalls = IncomingCallFlow::kMaxCalls;
    static constexpr std::chrono::seconds kAcceptThrottle = CallControls::kAcceptThrottle;

    // calls::CallListener: the SIP user agent's reports
    void transportStateChanged(calls::TransportState state, const calls::Cause& cause) override;
    void registrationStateChanged(calls::RegistrationState state, const calls::Cause& cause) override;
    void callStateChanged(const std::shared_ptr<calls::CallSession>& session, const calls::CallStateEvent& event) override;
    void newReinvite(const std::shared_ptr<calls::CallSession>& session) override;
    // A MESSAGE of the telephony platform about one of the calls (its reports
    // id or its forwarding scheme).
    void newMessage(const calls::CallMessage& request) override;

    static bool shouldThrottleAcceptCall(std::optional<SteadyTime> lastAccept, SteadyTime now)
    {
        return CallControls::shouldThrottleAcceptCall(lastAccept, now);
    }
    // The calls to hold when `acceptedId` is answered, in order.
    static std::vector<std::string> callIdsToHoldOnAccept(const std::string& acceptedId,
                                                          const std::vector<std::string>& inConversation,
                                                          const std::vector<std::string>& holdSent,
                                                          const std::string& previousActiveCallId)
    {
        return CallControls::callIdsToHoldOnAccept(acceptedId, inConversation, holdSent, previousActiveCallId);
    }
    // The settings-based decline of a new incoming call.
    bool isDeclineCall() const { return incoming_.isDeclineCall(); }
    // The id a session is known by in the table (also after it ended).
    std::optional<std::string> idOfSession(const calls::CallSession* session) const
    {
        return router_.idOfSession(session);
    }
    GeneralPlayer& player() { return sounds_.player(); }
    bool isTickerRunning() const { return ticker_.running(); }

protected:
    void onResumedLifecycle() override;
    void onPausedLifecycle() override;

private:
    static VoIPState initialStateFor(VoIPAccount& account);
    static std::unique_ptr<GeneralPlayer> makePlayer(VoIPBlocDeps& deps);
    // The engine's queue as a part sees it: closed with the engine.
    template <class Variant>
    std::function<void(Variant)> adder()
    {
        return [this, g = guard()](Variant event) {
            if (g.isOpen())
                std::visit([this](auto& e) { this->add(std::move(e)); }, event);
        };
    }
    VoIPEngineView view();
    // Emits the state changed by `change`.
    template <class F>
    void update(Emitter<VoIPState>& emitter, F&& change)
    {
        VoIPState next = state();
        change(next);
        emitter(next);
    }
    void keep(Task<void> task);
    std::int64_t nowMs() const;
    Settings settings() const { return deps_.settings.settings(); }
    // Forgets what the parts kept of a call that left the table.
    void forget(const std::string& id);

    // ---- The roads of the calls, answer, decline and end (voip_bloc.cpp)
    void registerCallHandlers();
    Task<void> _incomingCallVoIPEvent(const _IncomingCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _outgoingCallVoIPEvent(const _OutgoingCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _callTheNumberVoipEvent(const CallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _progressCallVoIPEvent(const _ProgressCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _acceptCallControlVoIPEvent(const AcceptCallControlVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _declineCallControlVoIPEvent(const DeclineCallControlVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _endCallVoIPEvent(const _EndCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _busyCallControlVoipEvent(const _BusyCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    // ---- The link to the server (voip_bloc.cpp)
    void registerTransportHandlers();

    // ---- Hold, mute, transfers, DTMF, switching (voip_bloc_in_call.cpp)
    void registerInCallHandlers();
    Task<void> _setNativeMutedToCallVoIPEvent(const _SetNativeMutedToCallVoIPEvent& event,
                                              Emitter<VoIPState>& emitter);
    Task<void> _changeActiveControlVoipEvent(const ChangeActiveControlVoipEvent& event, Emitter<VoIPState>& emitter);

    // ---- Auto answer and the call-quality monitor (voip_bloc_auto_answer.cpp)
    void registerAutoAnswerHandlers();
    void playAutoAnswerBeep();
    // The incoming road hands a ringing call to the countdown.
    void startAutoAnswerIfAllowed(const std::string& id, const CallMap& calls);
    // A call that ends after it was in conversation starts the pause of auto answer.
    void noteCallEndedForAutoAnswer(const std::string& id, bool wasConversation);

    // ---- Caller data, listen-in, hooks (voip_bloc_hooks.cpp)
    void registerHookHandlers();
    // Puts a changed call into the table, into the calls being set up when
    // it is one of them, and into the active call when it is that one.
    void putCall(const ExtendedCall& changed, Emitter<VoIPState>& emitter);
    void updateCallBySipCallId(const std::string& sipCallId, Emitter<VoIPState>& emitter,
                               const std::function<void(ExtendedCall&)>& change);
    Task<void> _spyCallTheNumberVoipEvent(const _SpyCallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter);

    VoIPBlocDeps deps_;
    std::vector<Task<void>> background_;
    ConnectionWatch connection_;
    CallSounds sounds_;
    CallTicker ticker_;
    CallSessionRouter router_;
    IncomingCallFlow incoming_;
    OutgoingCallFlow outgoing_;
    TransferTracker transfers_;
    CallMedia media_;
    CaptureWatchdog capture_;
    HoldCoordinator hold_;
    CallControls controls_;
    AutoAnswer autoAnswer_;
    // In front of the power dialer the application gave; deps_.powerDialer
    // points to it.
    PowerDialerHook powerDialer_;
    CallMessageRouter messages_;
    CallHooks hooks_;
};

} // namespace tvy
