#pragma once

// Display forms of numbers, durations and dates.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tvy {

class TransformerHelper {
public:
    TransformerHelper() = delete;

    static QString clearedPhoneNumber(const std::optional<QString>& text);
    // A caller as the caller lookups send it: a text with a letter as it is,
    // anything else reduced by clearedPhoneNumber.
    static QString callerLookupText(const QString& caller);
    // A phone number masked by its country's format (fallback mask
    // "+### ### #### ####"); names, SIP addresses and short texts unchanged.
    static QString prettyDirectionTransformer(const QString& text);
    static QString prettyDurationTransformer(int seconds);
    static QString compactDurationTransformer(int seconds);
    static QString getTimeFormatFromSeconds(int seconds);
    static QString durationToApproximatelyWordTransformer(int seconds);
    static QString prettyDateTransformer(std::int64_t unixSeconds, const QString& format = QStringLiteral("dd MMM yyyy"));
    // [local midnight of the day days−1 before today, today's local midnight + 86,399].
    static std::array<std::int64_t, 2> getDateFromTo(int days);
    static std::optional<QString> getQueryParameterFromUri(const QString& url);
    static QString prettyPacketLossTransformer(std::int64_t packetsReceived, std::int64_t packetsLost);

    // Applies a mask of '#' digit places to the digits given, stopping when
    // they run out; digits beyond the mask are appended.
    static QString applyMask(const QString& mask, const QString& digits);
};

} // namespace tvy
