#pragma once

// The faults the call-quality monitor reports to the error-reporting
// service, each at most once per monitored call. The text of each names the
// exception type first, then the values that explain it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tvy {

// A real as the logs and fault texts write it: shortest exact form, with
// ".0" for whole values ("0.01", "5.0"); "none" for an absent value.
std::string realText(double value);
std::string realText(const std::optional<double>& value);
// One decimal ("5.0", "12.3").
std::string oneDecimal(double value);

class CallQualityFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The exception type's name as the report shows it.
    virtual const char* typeName() const noexcept = 0;
};

class SilentMicrophoneException final : public CallQualityFault {
public:
    SilentMicrophoneException(std::string callId, std::int64_t outboundPacketsSentDelta, double localAudioLevel,
                              int checkCount);
    const char* typeName() const noexcept override { return "SilentMicrophoneException"; }

    const std::string callId;
    const std::int64_t outboundPacketsSentDelta;
    const double localAudioLevel;
    const int checkCount;
};

class OneWayAudioException final : public CallQualityFault {
public:
    OneWayAudioException(std::string callId, std::int64_t bytesReceived, std::int64_t packetsReceived,
                         std::int64_t packetsLost, double jitter);
    const char* typeName() const noexcept override { return "OneWayAudioException"; }

    const std::string callId;
    const std::int64_t bytesReceived;
    const std::int64_t packetsReceived;
    const std::int64_t packetsLost;
    const double jitter;
};

class HighPacketLossException final : public CallQualityFault {
public:
    // `lossRatio` in percent.
    HighPacketLossException(std::string callId, std::int64_t packetsReceived, std::int64_t packetsLost,
                            double lossRatio, double jitter);
    const char* typeName() const noexcept override { return "HighPacketLossException"; }

    const std::string callId;
    const std::int64_t packetsReceived;
    const std::int64_t packetsLost;
    const double lossRatio;
    const double jitter;
};

class HighOutboundPacketLossException final : public CallQualityFault {
public:
    HighOutboundPacketLossException(std::string callId, double fractionLostPercent, double remoteJitter,
                                    std::optional<double> roundTripTime, std::int64_t nackCountDelta);
    const char* typeName() const noexcept override { return "HighOutboundPacketLossException"; }

    const std::string callId;
    const double fractionLostPercent;
    const double remoteJitter;
    const std::optional<double> roundTripTime;
    const std::int64_t nackCountDelta;
};

} // namespace tvy
