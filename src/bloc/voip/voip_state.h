#pragma once

// The call table of the call engine and the engine's state: every call it
// knows of as an ExtendedCall, kept in insertion order by call id.

#include "bloc/bloc/abstract_event.h"
#include "models/account/user.h"
#include "models/crm/crm_call_data.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvy::calls {
class CallSession;
}

namespace tvy {

enum class ExtendedCallStatuses { init, connecting, progress, busy, declined, ended };
enum class ExtendedCallTypes { incoming, outgoing, powerDialer, deepLinkSpy };
enum class KamailioTransportStatus { connecting, connected, disconnected };
enum class KamailioRegistrationStatus { registered, failed };
// transferFailed: a REFER was refused, failed or got no answer in time; the call stays.
// callsLostWithLink: the link to the SIP server stayed down while calls were
// up, and they were ended (each far side hears of it once the link is back).
enum class VoIPError { connectToSpyError, spyCallExistError, transferFailed, callsLostWithLink };

const char* toString(ExtendedCallStatuses s);
const char* toString(ExtendedCallTypes t);

struct ExtendedCall {
    ExtendedCallStatuses extendedStatus = ExtendedCallStatuses::progress;
    ExtendedCallTypes extendedType = ExtendedCallTypes::outgoing;
    std::string id;
    std::string uuid;
    std::string number;
    std::string from;
    std::string to;
    std::shared_ptr<calls::CallSession> call;
    std::int64_t callStart = 0; // ms since the epoch
    std::optional<std::string> clientId;
    std::optional<std::string> clientName;
    std::optional<std::string> organizations;
    std::optional<std::int64_t> contactId;
    std::optional<CRMCallData> crmCallData;
    std::optional<std::string> forwardingScheme;
    std::optional<std::string> sipCallId;
    std::optional<std::string> reportsUniqueId;
    bool isNativeMuted = false;
    bool isAutocallback = false;
    // The campaign row a power-dialer call dials.
    std::optional<std::int64_t> campaignRowId;

    // Rounded to the nearest second; 0 without a start.
    int durationSeconds() const;
    // The session reports its audio muted, or the agent muted the call.
    bool isMuted() const;
    bool isNotSpyType() const { return extendedType != ExtendedCallTypes::deepLinkSpy; }
    bool isFinished() const
    {
        return extendedStatus == ExtendedCallStatuses::busy || extendedStatus == ExtendedCallStatuses::declined ||
               extendedStatus == ExtendedCallStatuses::ended;
    }

    bool operator==(const ExtendedCall&) const = default;
};

// Calls by id, in the order they were put in. Putting an id that is there
// replaces the call in place.
class CallMap {
public:
    using Entry = std::pair<std::string, ExtendedCall>;

    const ExtendedCall* find(const std::string& id) const;
    bool contains(const std::string& id) const { return find(id) != nullptr; }
    void put(const ExtendedCall& call);
    bool erase(const std::string& id);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const ExtendedCall* first() const { return entries_.empty() ? nullptr : &entries_.front().second; }

    bool operator==(const CallMap&) const = default;

private:
    std::vector<Entry> entries_;
};

// A number that waits for the SIP transport, with what it was dialled as.
struct AwaitedDial {
    std::string number;
    std::string clientId;
    ExtendedCallTypes callType = ExtendedCallTypes::outgoing;
    std::optional<std::int64_t> campaignRowId;
    bool operator==(const AwaitedDial&) const = default;
};

struct VoIPState : AbstractState {
    KamailioTransportStatus kamailioTransportStatus = KamailioTransportStatus::connecting;
    KamailioRegistrationStatus kamailioRegistrationStatus = KamailioRegistrationStatus::failed;
    CallMap callingCalls;
    CallMap calls;
    User user;
    bool isAutoRouteToCallView = false;
    std::optional<ExtendedCall> activeCall;
    std::string previousActiveCallId;
    std::int64_t activeCallsSessionTime = 0;
    ExtendedCallTypes extendedType = ExtendedCallTypes::outgoing;
    // The campaign row of the number being dialled (power-dialer calls only).
    std::optional<std::int64_t> campaignRowId;
    bool isCloseCallView = false;
    std::optional<std::string> awaitedCallId;
    std::optional<std::string> spyClientId;
    std::optional<std::string> spyClientNumber;
    std::optional<std::string> awaitedIOSDeclineCallId;
    std::optional<std::string> awaitedIOSDirection;
    std::optional<AwaitedDial> awaitedNumber;
    std::optional<std::string> lastEndedConversationCallId;
    std::optional<std::string> autoAnswerCallId;
    double autoAnswerProgress = 0;

    static VoIPState initial(User user);

    // Writes a changed call into the table, into the calls being set up when
    // they hold it, and into the active call when the ids match.
    void putCall(const ExtendedCall& call);
    // Takes call `id` out of the table and out of the calls being set up.
    void removeCall(const std::string& id)
    {
        calls.erase(id);
        callingCalls.erase(id);
    }
    CallMap getCallsExcludingActive() const;
    // Ringing, dialling and held calls: all but those in conversation.
    CallMap getWaitingCalls() const;
    std::optional<ExtendedCall> getProgressCall() const;
    std::optional<ExtendedCall> getSpyCall() const;
    std::optional<ExtendedCall> getCallByNumber(const std::string& number) const;
    bool disableOutgoingCall() const { return calls.size() > 4; }
    bool didOnlyAutoAnswerFieldsChange(const VoIPState& other) const;

    bool operator==(const VoIPState&) const = default;
};

struct VoIPPresentationEvent {
    VoIPError error = VoIPError::connectToSpyError;
    bool operator==(const VoIPPresentationEvent&) const = default;
};

} // namespace tvy

#include <QMetaType>
Q_DECLARE_METATYPE(tvy::VoIPPresentationEvent)
