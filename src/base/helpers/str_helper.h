#pragma once

// Text handling of phone numbers, SIP addresses and names.

#include <QString>

#include <optional>

namespace tvy {

// What the duration text needs of a call: its extended status name (as the
// call table names it, e.g. "progress", "ended", "init") and its duration.
struct CallDurationView {
    QString extendedStatus;
    int durationSeconds = 0;
};

class StrHelper {
public:
    StrHelper() = delete;

    // Equal after one leading "+" is removed from each.
    static bool comparePhoneNumbers(const QString& a, const QString& b);
    // The digits of the first "<sip:(digits)@" of a Diversion header value.
    static std::optional<QString> getPhoneNumberFromDiversion(const QString& header);
    // The last 9 characters; fails with std::out_of_range for a shorter text.
    static QString extractNineDigits(const QString& number);
    // The user part after "sip:" or "<sip:", or the text itself.
    static QString getSipUsername(const QString& address);
    // "" without a call; the pretty duration for progress and ended; else
    // "Waiting ... : " and the duration.
    static QString getDurationText(const std::optional<CallDurationView>& call);
    // "" without a call; the title-cased status name, "Connecting" for "init".
    static QString getExtendedStatusText(const std::optional<QString>& extendedStatus);
    static QString getInitials(const QString& name);
    static QString ellipsis(int limit, const QString& text);
};

} // namespace tvy
