#pragma once

// The call engine: owns the call table and maps its events to the state the
// views read. The roads of incoming and outgoing calls, the agent's controls,
// sounds, timers, hold, transfers, auto answer, the requests that wait for
// the link or the call, and the hooks to the sources around it are parts it
// owns, each with its own state; a part adds the engine's events or gives the
// state the engine emits, and never emits one itself. The in-call audio
// (hold, mute, key tones, switching the active call) is CallAudio's and the
// link to the server SipLink's, which owns the link's status.

#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/voip/auto_answer.h"
#include "bloc/voip/awaited_requests.h"
#include "bloc/voip/call_audio.h"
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
#include "bloc/voip/sip_link.h"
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

class VoIPBloc : public AbstractInternetBloc<VoIPState, VoIPPresentationEvent> {
public:
    // Fails without a signed-in agent.
    explicit VoIPBloc(VoIPBlocDeps deps);
    ~VoIPBloc() override;

    void start() override;
    Task<void> close() override;

    // The id a session is known by in the table (also after it ended).
    std::optional<std::string> idOfSession(const calls::CallSession* session) const
    {
        return router_.idOfSession(session);
    }
    bool isTickerRunning() const { return ticker_.running(); }

protected:
    void onResumedLifecycle() override;
    void onPausedLifecycle() override;

private:
    static VoIPState initialStateFor(VoIPAccount& account);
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
    // Emits the state a part gave, if any.
    static void emitIf(Emitter<VoIPState>& emitter, std::optional<VoIPState> next)
    {
        if (next)
            emitter(std::move(*next));
    }
    // Emits the state with the call screen's clock set to now.
    void touch(Emitter<VoIPState>& emitter)
    {
        update(emitter, [this](VoIPState& s) { s.activeCallsSessionTime = nowMs(); });
    }
    // Puts a changed call into the table, into the calls being set up when
    // it is one of them, and into the active call when it is that one.
    void putCall(const ExtendedCall& changed, Emitter<VoIPState>& emitter)
    {
        update(emitter, [&](VoIPState& s) { s.putCall(changed); });
    }
    // Handles E by putting the call `change` makes of it, if any, into the table.
    template <class E, class F>
    void putCallOn(F change)
    {
        on<E>([this, change = std::move(change)](const E& event, Emitter<VoIPState>& emitter) {
            if (const std::optional<ExtendedCall> call = change(event))
                putCall(*call, emitter);
        });
    }
    void keep(Task<void> task);
    std::int64_t nowMs() const;
    Settings settings() const { return deps_.settings.getSettings(); }
    // Forgets what the parts kept of a call that left the table.
    void forget(const std::string& id);

    // ---- The link to the server and what the sources around tell of calls (voip_bloc.cpp)
    // The SIP user agent's news, each to the part it concerns.
    void hearAgent();
    void registerLinkHandlers();
    void registerHookHandlers();
    Task<void> _spyCallTheNumberVoipEvent(const _SpyCallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter);

    // ---- The roads of the calls, answer, decline, end, auto answer (voip_bloc_calls.cpp)
    void registerCallHandlers();
    void registerAutoAnswerHandlers();
    Task<void> _incomingCallVoIPEvent(const _IncomingCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _callTheNumberVoipEvent(const CallTheNumberVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _progressCallVoIPEvent(const _ProgressCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _acceptCallControlVoIPEvent(const AcceptCallControlVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _declineCallControlVoIPEvent(const DeclineCallControlVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _endCallVoIPEvent(const _EndCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    Task<void> _busyCallControlVoipEvent(const _BusyCallControlVoipEvent& event, Emitter<VoIPState>& emitter);

    // ---- Transfers and the in-call audio (voip_bloc_in_call.cpp)
    void registerInCallHandlers();
    Task<void> _setNativeMutedToCallVoIPEvent(const _SetNativeMutedToCallVoIPEvent& event,
                                              Emitter<VoIPState>& emitter);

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
    CallAudio audio_;
    AutoAnswer autoAnswer_;
    // In front of the power dialer the application gave; deps_.powerDialer
    // points to it.
    PowerDialerHook powerDialer_;
    CallMessageRouter messages_;
    CallHooks hooks_;
    AwaitedRequests awaited_;
    SipLink link_;
};

} // namespace tvy
