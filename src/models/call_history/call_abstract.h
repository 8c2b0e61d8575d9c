#pragma once

// One line of the call history: the agent's own call, a missed call of the
// project, or a call the AI voice agent handled. Rows are values; the
// backend's JSON is read leniently per field, except the few fields without
// which a row means nothing (those make the row unreadable: the reader
// throws UnableToProcess and the list skips that row).

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace tvy {

enum class CallKind { my, missed, aiVoiceAgent };

struct CallAbstract {
    CallKind kind = CallKind::my;
    QString clientId;
    QString calldate;
    QString clientNumber;
    QString dst;
    QString callType;
    QString status;
    QString clientName;
    std::optional<std::int64_t> klvrContactId; // takes no part in equality
    // MyCall only.
    int billsec = 0;
    // MissedCall and AiVoiceAgentCall.
    QString schemeName;
    QString uniqueId;

    // "incoming", "outgoing", "callback" or "internal"; for an AI voice agent
    // call its status icon name.
    QString getCallType() const;
    // The other party: the destination of an outgoing call, else the client.
    QString getCallerNumber() const;
    QString getFormattedCallerNumber() const;
    QString getClearedPhoneNumber() const;
    // Local time; none when `calldate` does not read. A text without a zone
    // is local time.
    std::optional<QDateTime> getCallDateTime() const;
    QString getCallTimeOnly() const;
    // "HH:mm" for a call of today, else "yyyy-MM-dd HH:mm"; "" without a date.
    QString getCallTime() const;

    // MyCall.
    QString getDuration() const;
    bool isNotSuccessFullCall() const;
    bool isInternal() const { return callType == QLatin1String("internal"); }

    // AiVoiceAgentCall: statuses compare without regard to case.
    QString getStatusIcon() const;
    bool isFailedCall() const;

    CallAbstract withClientName(const QString& name) const
    {
        CallAbstract c = *this;
        c.clientName = name;
        return c;
    }

    // Own and missed rows compare every field but the contact id; AI voice
    // agent rows only the common ones.
    bool operator==(const CallAbstract& o) const;
};

// Each kind is the common row with its own reader; the lists of the history
// keep their kind in their element type.
struct MyCall : CallAbstract {
    // One object of the own-calls list ("caller" is the client, the contact
    // id a number). Throws UnableToProcess for a row without a text
    // "calldate", a "billsec" that is no integer, or a contact id that is no
    // integer.
    static MyCall fromJson(const nlohmann::ordered_json& json);
};

struct MissedCall : CallAbstract {
    // One object of the missed-calls result ("client" is the client, the
    // contact id a text). Throws UnableToProcess for a row without a text
    // "calldate" or without a text "klvr_contact_id".
    static MissedCall fromJson(const nlohmann::ordered_json& json);
};

struct AiVoiceAgentCall : CallAbstract {
    // One entry of the bridge's call list; never throws for an object.
    static AiVoiceAgentCall fromBridgeJson(const nlohmann::ordered_json& json);
};

// The text form of a JSON value: "" for a missing key or null, a text as it
// is, a number in decimal.
QString jsonTextForm(const nlohmann::ordered_json& object, const char* key);

} // namespace tvy
