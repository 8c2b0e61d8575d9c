/*
 * Turns the body of an incoming SIP MESSAGE into one of two facts about a call: its reports id or
 * its forwarding scheme. route limits and parses the body, then belongsToCall ties the message to
 * a current call before a hook is called. With the constructor that takes the engine's state, the
 * hooks add events carrying the SIP Call-ID; withReportsUniqueId and withForwardingScheme find the
 * call again by that id and return a changed copy. A message that fails a check is logged and
 * dropped.
 */
#include "bloc/voip/call_message_router.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "bloc/voip/voip_ports.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tvy {

namespace {

constexpr const char* kCallMessageRouterTag = "CallMessageRouter";

// What a MESSAGE may carry, and how much of it.
constexpr std::size_t kMaxMessageBody = 16 * 1024;
constexpr std::size_t kMaxSipCallId = 256;
constexpr std::size_t kMaxReportsUniqueId = 64;
constexpr std::size_t kMaxScheme = 8 * 1024; // decoded, in bytes

// A reports id of the platform: letters, digits and ".", "-", "_", ":".
bool isReportsUniqueId(const std::string& text)
{
    return !text.empty() && text.size() <= kMaxReportsUniqueId &&
           std::all_of(text.begin(), text.end(), [](char c) {
               // The cast is needed because isalnum is undefined for negative values, which a
               // plain char above 0x7f may have.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ':';
           });
}

} // namespace

bool CallMessageRouter::isSipCallId(const std::string& text)
{
    // Admits 0x21 to 0x7e, so no spaces, line breaks or other control characters. Bytes above 0x7f
    // fail whether char is signed (negative) or unsigned (too large).
    return !text.empty() && text.size() <= kMaxSipCallId &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// The dots come on top of the limit: "abcdef" with max 3 gives "abc...", six characters.
std::string CallMessageRouter::clip(const std::string& text, std::size_t max)
{
    return text.size() <= max ? text : text.substr(0, max) + "...";
}

// The pair is the call id first, then the reports id. Anything short of two non-empty strings is
// no error here: none sends route on to look for a scheme.
std::optional<std::pair<std::string, std::string>>
CallMessageRouter::reportsUniqueIdFromMessage(const nlohmann::ordered_json& body)
{
    const auto uniqueId = body.find("uniqueid");
    const auto callId = body.find("callid");
    if (uniqueId == body.end() || callId == body.end() || !uniqueId->is_string() || !callId->is_string())
        return std::nullopt;
    auto u = uniqueId->get<std::string>();
    auto c = callId->get<std::string>();
    if (u.empty() || c.empty())
        return std::nullopt;
    return std::make_pair(std::move(c), std::move(u));
}

bool CallMessageRouter::belongsToCall(const calls::CallMessage& request, const std::string& sipCallId) const
{
    // Kept in a local for the whole method, because target points into it and is compared by
    // address below.
    const auto calls = hooks_.calls();
    const Dialog* target = nullptr;
    for (const auto& c : calls)
        if (c.sipCallId == sipCallId) {
            target = &c;
            break;
        }
    if (!target) {
        log.d(kCallMessageRouterTag, "onNewMessage: no call found for sipCallId: " + sipCallId);
        return false;
    }
    // A MESSAGE sent within the dialog of one call speaks for that call only,
    // and must carry that dialog's tags.
    const std::string& own = request.callId;
    // Restricts only a MESSAGE whose own Call-ID is that of a known call. With calls x1 and x2,
    // one sent under x1 that names x2 is refused; one sent under x9 that names x2 matches no
    // dialog here and passes on the target alone.
    for (const auto& c : calls) {
        const std::string& id = c.id;
        if (!c.sipCallId || *c.sipCallId != own)
            continue;
        if (&c != target) {
            log.w(kCallMessageRouterTag, "onNewMessage: MESSAGE of call " + id + " names another call, ignoring");
            return false;
        }
        const std::string& toTag = request.toTag;
        const std::string& fromTag = request.fromTag;
        // Seen from this side, the far end's request carries the local tag in To and the remote
        // tag in From. The comparison is skipped for a call without a session and for a request
        // without a To tag, which in SIP is one outside a dialog.
        if (c.localAndRemoteTag && !toTag.empty() &&
            (toTag != c.localAndRemoteTag->first || fromTag != c.localAndRemoteTag->second)) {
            log.w(kCallMessageRouterTag, "onNewMessage: MESSAGE outside the dialog of call " + id + ", ignoring");
            return false;
        }
    }
    return true;
}

// The state is read anew for each message, so the dialogs are the current ones. Both lambdas hold
// their own copy of add, so the caller's reference need not outlive the constructor.
CallMessageRouter::CallMessageRouter(std::function<const VoIPState&()> state, const std::function<void(Event)>& add)
    : CallMessageRouter(Hooks{
          .calls = [state = std::move(state)] { return dialogsOf(state().calls); },
          .reportsUniqueId =
              [add](const std::string& sipCallId, const std::string& uniqueId) {
                  add(_SetReportsUniqueIdToCallVoIPEvent{{}, sipCallId, uniqueId});
              },
          .forwardingScheme =
              [add](const std::string& sipCallId, const std::string& scheme) {
                  add(_SetForwardingSchemeToCallVoIPEvent{{}, sipCallId, scheme});
              }})
{
}

void CallMessageRouter::route(const calls::CallMessage& request) const
{
    const std::string& callIdHeader = request.callId;
    log.d(kCallMessageRouterTag, "onNewMessage: msg: " + request.method + " Call-ID: " + clip(callIdHeader) +
                    ", body bytes: " + std::to_string(request.body.size()));
    try {
        if (request.body.empty()) {
            log.d(kCallMessageRouterTag, "onNewMessage: empty body");
            return;
        }
        // Comes before the parsing, so an oversized body costs no more than this comparison. The
        // limit given to the parser is two higher to make room for the added braces.
        if (request.body.size() > kMaxMessageBody) {
            log.w(kCallMessageRouterTag, "onNewMessage: body too large, ignoring");
            return;
        }
        log.d(kCallMessageRouterTag, "onNewMessage: raw body: " + clip(request.body));
        // The platform sends the members of a JSON object without its braces.
        const auto body = json_input::parse("{" + request.body + "}", kMaxMessageBody + 2);
        if (!body.is_object())
            throw std::runtime_error("body is not a JSON object");

        // The reports pair takes precedence: a body that also carries a scheme ends in this branch
        // with the scheme unread.
        if (auto pair = reportsUniqueIdFromMessage(body)) {
            const auto& [sipCallId, uniqueId] = *pair;
            // Checked before belongsToCall, which writes the call id to the log.
            if (!isSipCallId(sipCallId) || !isReportsUniqueId(uniqueId))
                throw std::runtime_error("callid or uniqueid malformed");
            if (belongsToCall(request, sipCallId))
                hooks_.reportsUniqueId(sipCallId, uniqueId);
            return;
        }

        const auto scheme = body.find("scheme");
        // Absent, null and empty all mean there is nothing to do; a value of another type is an
        // error and throws below. For example, the body "scheme":"YWJj" gets past this and decodes
        // to abc.
        if (scheme == body.end() || scheme->is_null() || (scheme->is_string() && scheme->get<std::string>().empty())) {
            log.d(kCallMessageRouterTag, "onNewMessage: no scheme field found");
            return;
        }
        if (!scheme->is_string())
            throw std::runtime_error("scheme is not a text");
        const std::string encoded = scheme->get<std::string>();
        // Base64 turns 3 bytes into 4 characters, so 8192 bytes take up to 10924; the bound works
        // out at 10922 + 4 = 10926. It stops overlong text before memory is spent on decoding.
        if (encoded.size() > kMaxScheme * 4 / 3 + 4)
            throw std::runtime_error("scheme too long");
        const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(encoded),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            throw std::runtime_error("scheme is not base64");
        // Stateless makes a character cut off at the end an error, instead of being kept for a
        // next chunk that will not come.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(*bytes);
        // Can be asked only after the assignment to text, as that is where the decoding takes
        // place.
        if (utf8.hasError())
            throw std::runtime_error("scheme is not UTF-8");
        const std::string decoded = text.toStdString();
        log.d(kCallMessageRouterTag, "onNewMessage: decoded scheme: " + clip(decoded));
        // Unlike the reports id, a scheme names no call in the body; the MESSAGE's own Call-ID is
        // its only tie to one.
        if (callIdHeader.empty()) {
            log.d(kCallMessageRouterTag, "onNewMessage: no Call-ID in message, ignoring");
            return;
        }
        if (belongsToCall(request, callIdHeader))
            hooks_.forwardingScheme(callIdHeader, decoded);
    } catch (const std::exception& e) {
        // The malformed cases above throw in order to end here, so a bad message does not disturb
        // the caller. An exception from a hook is caught as well.
        log.e(kCallMessageRouterTag, "onNewMessage: error parsing message", e);
    }
}

// Returns a copy of the first match. A call that has no SIP Call-ID does not match, not even an
// empty text, since an empty optional differs from every value.
std::optional<ExtendedCall> CallMessageRouter::callWithSipCallId(const CallMap& calls, const std::string& sipCallId)
{
    for (const auto& [id, c] : calls)
        if (c.sipCallId == sipCallId)
            return c;
    log.d(kEngineLogTag, "_updateCallBySipCallId: no call found for sipCallId: " + sipCallId);
    return std::nullopt;
}

std::optional<ExtendedCall> CallMessageRouter::withForwardingScheme(const CallMap& calls,
                                                                    const _SetForwardingSchemeToCallVoIPEvent& event)
{
    log.d(kEngineLogTag, "_setForwardingSchemeToCallVoIPEvent: sipCallId: " + event.sipCallId +
                             ", forwardingScheme: " + clip(event.forwardingScheme));
    // The call may have ended between the adding of the event and its handling; none then tells
    // the caller to change nothing. Otherwise the copy must be put back into the table by the
    // caller.
    auto call = callWithSipCallId(calls, event.sipCallId);
    if (call)
        call->forwardingScheme = event.forwardingScheme;
    return call;
}

std::optional<ExtendedCall> CallMessageRouter::withReportsUniqueId(const CallMap& calls,
                                                                   const _SetReportsUniqueIdToCallVoIPEvent& event)
{
    log.d(kEngineLogTag, "_setReportsUniqueIdToCallVoIPEvent: sipCallId: " + event.sipCallId +
                             ", reportsUniqueId: " + event.reportsUniqueId);
    auto call = callWithSipCallId(calls, event.sipCallId);
    if (call)
        call->reportsUniqueId = event.reportsUniqueId;
    return call;
}

std::vector<CallMessageRouter::Dialog> CallMessageRouter::dialogsOf(const CallMap& calls)
{
    std::vector<Dialog> dialogs;
    for (const auto& [id, c] : calls) {
        Dialog d{id, c.sipCallId, std::nullopt};
        // The order, local then remote, is what belongsToCall relies on. A call without a session
        // keeps no tags, which turns that comparison off.
        if (c.call)
            d.localAndRemoteTag = std::make_pair(c.call->localTag(), c.call->remoteTag());
        dialogs.push_back(std::move(d));
    }
    return dialogs;
}

} // namespace tvy
