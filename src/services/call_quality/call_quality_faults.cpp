/*
 * Builds the call-quality faults, whose what() text spells out the measurements behind them. Each
 * constructor writes the full message for the base class and then keeps the same values as fields,
 * so a handler need not parse the text. The number helpers at the top give these texts one fixed
 * notation.
 */
#include "services/call_quality/call_quality_faults.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tvy {

std::string realText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double:
    // 0.01 gives "0.01" and 5.0 gives "5".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return std::to_string(value);
    std::string out(buf, end);
    // Only a result with neither point nor exponent is extended: "5" becomes "5.0", while "1e+20"
    // stays as it is.
    if (out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out;
}

std::string realText(const std::optional<double>& value)
{
    return value ? realText(*value) : std::string("none");
}

std::string oneDecimal(double value)
{
    char buf[64];
    // Rounds to one digit, so 12.34 gives "12.3"; snprintf cuts a text too long for the buffer and
    // still terminates it.
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

// The base class is initialised before the members, so `id` is still whole when the message reads
// it; the move into callId comes afterwards. The other constructors rely on the same order.
SilentMicrophoneException::SilentMicrophoneException(std::string id, std::int64_t delta, double level, int count)
    : CallQualityFault("SilentMicrophoneException: Outbound audio packets are being sent but local mic level is near "
                       "zero for call " +
                       id + ". outboundPacketsSentDelta=" + std::to_string(delta) +
                       ", localAudioLevel=" + realText(level) + ", checkCount=" + std::to_string(count)),
      callId(std::move(id)), outboundPacketsSentDelta(delta), localAudioLevel(level), checkCount(count)
{
}

OneWayAudioException::OneWayAudioException(std::string id, std::int64_t bytes, std::int64_t packets,
                                           std::int64_t lost, double j)
    : CallQualityFault("OneWayAudioException: No audio received for call " + id +
                       ". Stats: bytesReceived=" + std::to_string(bytes) + ", packetsReceived=" +
                       std::to_string(packets) + ", packetsLost=" + std::to_string(lost) + ", jitter=" + realText(j)),
      callId(std::move(id)), bytesReceived(bytes), packetsReceived(packets), packetsLost(lost), jitter(j)
{
}

// `ratio` is already a percentage and is not scaled here: 12.34 reads "12.3%" in the text, while
// lossRatio keeps 12.34.
HighPacketLossException::HighPacketLossException(std::string id, std::int64_t packets, std::int64_t lost,
                                                 double ratio, double j)
    : CallQualityFault("HighPacketLossException: High packet loss for call " + id + ". packetsReceived=" +
                       std::to_string(packets) + ", packetsLost=" + std::to_string(lost) +
                       ", lossRatio=" + oneDecimal(ratio) + "%, jitter=" + realText(j)),
      callId(std::move(id)), packetsReceived(packets), packetsLost(lost), lossRatio(ratio), jitter(j)
{
}

// An absent `rtt` reads "none" in the text and stays empty in the field.
HighOutboundPacketLossException::HighOutboundPacketLossException(std::string id, double percent, double remote,
                                                                 std::optional<double> rtt, std::int64_t nacks)
    : CallQualityFault("HighOutboundPacketLossException: The remote side reports high loss for OUR outbound audio in "
                       "call " +
                       id + ". fractionLostPercent=" + oneDecimal(percent) + "%, remoteJitter=" + realText(remote) +
                       ", roundTripTime=" + realText(rtt) + ", nackCountDelta=" + std::to_string(nacks)),
      callId(std::move(id)), fractionLostPercent(percent), remoteJitter(remote), roundTripTime(rtt),
      nackCountDelta(nacks)
{
}

} // namespace tvy
