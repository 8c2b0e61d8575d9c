#pragma once

// What waits in the engine for a later moment: a number dialled before the
// link to the server was up is dialled once it is, and the requests of a
// platform call screen (answer, refuse or dial) wait for a call that has not
// reached the table yet or for the link. It decides and adds the engine's
// events; the state it gives back is the engine's to emit.

#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tvy {

class AwaitedRequests {
public:
    // The engine's events a request adds.
    using Event = std::variant<CallTheNumberVoipEvent, AcceptCallControlVoIPEvent, DeclineCallControlVoIPEvent,
                               AutoRouteToCallViewEvent>;
    struct Ports {
        std::function<void(Event)> add;
        // Whether the SIP agent's link is up.
        std::function<bool()> sipConnected;
    };

    explicit AwaitedRequests(Ports ports) : ports_(std::move(ports)) {}
    AwaitedRequests(const AwaitedRequests&) = delete;
    AwaitedRequests& operator=(const AwaitedRequests&) = delete;

    // Each gives the state `s` becomes; none when it stays.
    // A number to dial: now when the link is up, else once it is.
    std::optional<VoIPState> dial(const VoIPState& s, const AwaitedDial& dial) const;
    // The link came up: what waited for it is dialled.
    std::optional<VoIPState> linkUp(const VoIPState& s) const;
    // The platform call screen answers, refuses or dials: at once when the
    // call rings (or the link is up), else once it does.
    std::optional<VoIPState> accept(const VoIPState& s, const std::string& id) const;
    std::optional<VoIPState> decline(const VoIPState& s, const std::string& id) const;
    std::optional<VoIPState> call(const VoIPState& s, const std::string& number) const;
    // A refusal that waited for call `id` was carried out: the call is no
    // longer being set up and nothing waits to refuse it.
    static VoIPState refused(const VoIPState& s, const std::string& id);
    // An answer that waited was carried out or given up.
    static VoIPState answered(const VoIPState& s);

private:
    void dialNow(const AwaitedDial& dial) const;

    Ports ports_;
};

} // namespace tvy
