#pragma once

// Who a history row names. The rows give the texts; the caller passes the
// name the telephony store holds for the row's caller number (empty when it
// holds none), so the history, the call card and the call screen name a
// party alike.

#include <QString>

namespace tvy {

struct CallDisplayTexts {
    QString clientName;
    QString clientNumber;
    QString callerNumber;
    QString formattedCallerNumber;
    QString storedName; // the telephony store's name for callerNumber
};

// An internal call of the agent's own list shows its client number as it
// stands; otherwise a client name that reads as a name, then the stored
// name when it is not the number itself, then the formatted number.
QString getDisplayName(const CallDisplayTexts& call, bool internalCall);

// Whether a name other than the number is shown, so the number goes on a
// second line.
bool shouldShowPhoneNumber(const CallDisplayTexts& call);

} // namespace tvy
