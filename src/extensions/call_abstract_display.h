#pragma once

// Which name a row of the call history shows, and whether the number goes
// under it. A client name that is only the caller's number written another
// way ("TEL: +380 (44) 555-12-34") is no name; the name the telephony data
// holds for the number stands in for it, else the formatted number.

#include <QString>

#include <functional>
#include <optional>

namespace tvy {

// What the rules read of a history row.
struct CallAbstractNames {
    QString clientName;
    // The client number as stored.
    QString clientNumber;
    // The destination of an outgoing row, else the client number.
    QString callerNumber;
    QString formattedCallerNumber;
};

// The name the telephony data holds for a number, if any.
using TelephonyNameLookup = std::function<std::optional<QString>(const QString& number)>;

// The client name as the rules read it: trimmed, without a "tel:" prefix.
QString normalizedClientName(const QString& name);
// Whether a (normalized) client name names someone, rather than being the
// party's `number` written another way.
bool clientNameLooksLikeName(const QString& name, const QString& number);

// The name of a call in progress, as the call screen and the call bars show
// it: its client name, else the client name of its CRM data, else
// `fallback`, in the form the agent reads a party (a name as it stands, a
// number formatted). A name that is only the `number` written another way
// names nobody. Empty when none of them gives anything.
QString callPartyName(const QString& clientName, const QString& crmClientName, const QString& number,
                      const QString& fallback);

// `isInternalMyCall`: a call between two of the project's employees.
QString callDisplayName(const CallAbstractNames& row, const TelephonyNameLookup& telephonyName,
                        bool isInternalMyCall = false);
bool callShouldShowPhoneNumber(const CallAbstractNames& row, const TelephonyNameLookup& telephonyName);

} // namespace tvy
