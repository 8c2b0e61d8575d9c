#pragma once

// Plain records of a call's audio statistics: one poll of the audio
// (`AudioStats`), the candidate pair that carries it (`IcePairStats`), and the
// dialog identity handed over for an attended transfer (`CallTagReplaces`).

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tvy {

// Lenient readers of one statistics map: none when the key is missing or its
// value has another type (an integer may come as a float).
std::optional<double> statsReal(const nlohmann::json& m, const char* key);
std::optional<std::int64_t> statsInteger(const nlohmann::json& m, const char* key);
std::optional<std::string> statsText(const nlohmann::json& m, const char* key);

enum class CallSoundQuality { good, noMicSignal, notReceivingAudio, poorOutboundQuality, poorInboundQuality };
const char* name(CallSoundQuality q);
// "CallSoundQuality." + the value's name.
std::string toString(CallSoundQuality q);

struct AudioStats {
    std::int64_t bytesReceived = 0;
    std::int64_t packetsReceived = 0;
    std::int64_t packetsLost = 0;
    double jitter = 0.0;
    std::optional<double> echoReturnLoss;
    std::optional<double> echoReturnLossEnhancement;
    std::optional<double> audioLevel;
    std::optional<std::int64_t> concealedSamples;
    std::optional<double> localAudioLevel;
    std::optional<std::int64_t> outboundPacketsSent;
    std::optional<double> remoteFractionLost;
    std::optional<double> remoteJitter;
    std::optional<double> roundTripTime;
    std::optional<std::int64_t> nackCount;
    std::optional<CallSoundQuality> soundQuality;
    // The call the poll belongs to: with several calls monitored, a reader
    // keeps to the call it shows.
    std::string callId;

    bool operator==(const AudioStats&) const = default;

    // The first eight fields from the values of an "inbound-rtp" audio report.
    static AudioStats fromMap(const nlohmann::json& values);

    // The fields that may be replaced; unset arguments keep the current value
    // (a field with a value cannot be cleared).
    struct Changes {
        std::optional<double> echoReturnLoss;
        std::optional<double> echoReturnLossEnhancement;
        std::optional<double> localAudioLevel;
        std::optional<std::int64_t> outboundPacketsSent;
        std::optional<double> remoteFractionLost;
        std::optional<double> remoteJitter;
        std::optional<double> roundTripTime;
        std::optional<std::int64_t> nackCount;
        std::optional<CallSoundQuality> soundQuality;
    };
    AudioStats copyWith(const Changes& c = {}) const;

    nlohmann::ordered_json toMap() const;
};

struct IcePairStats {
    std::int64_t bytesSent = 0;
    std::int64_t packetsSent = 0;
    std::optional<std::string> candidateType;
    std::optional<std::string> localIp;
    bool possibleDeadSocket = false;
    bool pairSwitched = false;
    std::string networkSummary;
    // The call the pair carries.
    std::string callId;

    bool operator==(const IcePairStats&) const = default;

    // "IPv6" when the local address holds ':', "IPv4" otherwise; none without one.
    std::optional<std::string> ipVersion() const;
};

struct CallTagReplaces {
    std::string call_id;
    std::string from_tag;
    std::string to_tag;
    bool operator==(const CallTagReplaces&) const = default;
};

} // namespace tvy
