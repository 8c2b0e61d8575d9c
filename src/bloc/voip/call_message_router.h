#pragma once

// Routes the telephony platform's SIP MESSAGEs about calls: a body naming a
// call's reports id, or carrying its forwarding scheme (base64 of UTF-8 text).
// A MESSAGE reaches a call only when the call is in the table and the
// MESSAGE is not part of another call's dialog; everything it carries is
// checked for shape and size first.

#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "models/calls/call_session.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tvy {

class CallMessageRouter {
public:
    // A call of the table as far as MESSAGEs concern it.
    struct Dialog {
        std::string id;
        std::optional<std::string> sipCallId;
        // The dialog's tags; none when the call has no session.
        std::optional<std::pair<std::string, std::string>> localAndRemoteTag;
    };
    struct Hooks {
        std::function<std::vector<Dialog>()> calls;
        std::function<void(const std::string& sipCallId, const std::string& reportsUniqueId)> reportsUniqueId;
        std::function<void(const std::string& sipCallId, const std::string& scheme)> forwardingScheme;
    };

    // The engine's events a MESSAGE adds.
    using Event = std::variant<_SetReportsUniqueIdToCallVoIPEvent, _SetForwardingSchemeToCallVoIPEvent>;

    explicit CallMessageRouter(Hooks hooks) : hooks_(std::move(hooks)) {}
    // Routes to the calls of the engine's table, as its events.
    CallMessageRouter(std::function<const VoIPState&()> state, const std::function<void(Event)>& add);

    void route(const calls::CallMessage& request) const;

    // (SIP Call-ID, reports id) of a decoded MESSAGE body that names both as
    // non-empty texts; none otherwise.
    static std::optional<std::pair<std::string, std::string>>
    reportsUniqueIdFromMessage(const nlohmann::ordered_json& body);
    // The call of `calls` with the event's SIP Call-ID as the MESSAGE changed
    // it; none without such a call.
    static std::optional<ExtendedCall> withForwardingScheme(const CallMap& calls,
                                                            const _SetForwardingSchemeToCallVoIPEvent& event);
    static std::optional<ExtendedCall> withReportsUniqueId(const CallMap& calls,
                                                           const _SetReportsUniqueIdToCallVoIPEvent& event);
    // The dialogs of the calls of a table.
    static std::vector<Dialog> dialogsOf(const CallMap& calls);
    // A SIP Call-ID as RFC 3261 allows it: visible characters, no blanks.
    static bool isSipCallId(const std::string& text);
    // A text shortened for the log.
    static std::string clip(const std::string& text, std::size_t max = 256);

private:
    static std::optional<ExtendedCall> callWithSipCallId(const CallMap& calls, const std::string& sipCallId);
    // Whether a MESSAGE may change the call with this SIP Call-ID.
    bool belongsToCall(const calls::CallMessage& request, const std::string& sipCallId) const;

    Hooks hooks_;
};

} // namespace tvy
