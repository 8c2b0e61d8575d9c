/*
 * Reads values out of loosely typed statistics maps and builds, merges and writes the audio record
 * of a call. The three readers answer none instead of throwing on a missing key or a map that is
 * no object, and fromMap rests on two of them. A record usually starts in fromMap, gets further
 * values through copyWith and leaves through toMap, where unset optional values are left out.
 */
#include "services/audio/audio_stats.h"

#include "base/helpers/json_input.h"

#include <nlohmann/json.hpp>

namespace tvy {

const char* name(CallSoundQuality q)
{
    switch (q) {
    case CallSoundQuality::good: return "good";
    case CallSoundQuality::noMicSignal: return "noMicSignal";
    case CallSoundQuality::notReceivingAudio: return "notReceivingAudio";
    case CallSoundQuality::poorOutboundQuality: return "poorOutboundQuality";
    case CallSoundQuality::poorInboundQuality: return "poorInboundQuality";
    }
    // Satisfies the return type for a value outside the enum.
    return "good";
}

std::string toString(CallSoundQuality q) { return std::string("CallSoundQuality.") + name(q); }

std::optional<double> statsReal(const nlohmann::json& m, const char* key)
{
    if (!m.is_object())
        return std::nullopt;
    auto it = m.find(key);
    if (it == m.end())
        return std::nullopt;
    return json_input::realNumber(*it);
}

std::optional<std::int64_t> statsInteger(const nlohmann::json& m, const char* key)
{
    if (!m.is_object())
        return std::nullopt;
    auto it = m.find(key);
    if (it == m.end())
        return std::nullopt;
    return json_input::truncatedNumber<std::int64_t>(*it);
}

// Numbers are not converted to text: a value of 5 gives none, not "5".
std::optional<std::string> statsText(const nlohmann::json& m, const char* key)
{
    if (!m.is_object())
        return std::nullopt;
    auto it = m.find(key);
    if (it == m.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

namespace {

} // namespace

// The three counters and the jitter fall back to zero, while the other values stay unset so that
// "not reported" differs from a measured 0. The call id is not part of the map and stays empty.
AudioStats AudioStats::fromMap(const nlohmann::json& v)
{
    AudioStats s;
    s.bytesReceived = statsInteger(v, "bytesReceived").value_or(0);
    s.packetsReceived = statsInteger(v, "packetsReceived").value_or(0);
    s.packetsLost = statsInteger(v, "packetsLost").value_or(0);
    s.jitter = statsReal(v, "jitter").value_or(0.0);
    s.echoReturnLoss = statsReal(v, "echoReturnLoss");
    s.echoReturnLossEnhancement = statsReal(v, "echoReturnLossEnhancement");
    s.audioLevel = statsReal(v, "audioLevel");
    s.concealedSamples = statsInteger(v, "concealedSamples");
    return s;
}

AudioStats AudioStats::copyWith(const Changes& c) const
{
    AudioStats s = *this;
    // Tests whether a value is present, not whether it is zero: with a nackCount of 3, an unset
    // change keeps 3 and a change of 0 stores 0.
    auto take = [](auto& field, const auto& value) {
        if (value)
            field = value;
    };
    take(s.echoReturnLoss, c.echoReturnLoss);
    take(s.echoReturnLossEnhancement, c.echoReturnLossEnhancement);
    take(s.localAudioLevel, c.localAudioLevel);
    take(s.outboundPacketsSent, c.outboundPacketsSent);
    take(s.remoteFractionLost, c.remoteFractionLost);
    take(s.remoteJitter, c.remoteJitter);
    take(s.roundTripTime, c.roundTripTime);
    take(s.nackCount, c.nackCount);
    take(s.soundQuality, c.soundQuality);
    return s;
}

// The counters and the jitter are always written, the optional values when set. The call id is not
// written.
nlohmann::ordered_json AudioStats::toMap() const
{
    nlohmann::ordered_json m;
    m["bytesReceived"] = bytesReceived;
    m["packetsReceived"] = packetsReceived;
    m["packetsLost"] = packetsLost;
    m["jitter"] = jitter;
    auto put = [&](const char* key, const auto& value) {
        if (value)
            m[key] = *value;
    };
    put("echoReturnLoss", echoReturnLoss);
    put("echoReturnLossEnhancement", echoReturnLossEnhancement);
    put("audioLevel", audioLevel);
    put("concealedSamples", concealedSamples);
    put("localAudioLevel", localAudioLevel);
    put("outboundPacketsSent", outboundPacketsSent);
    put("remoteFractionLost", remoteFractionLost);
    put("remoteJitter", remoteJitter);
    put("roundTripTime", roundTripTime);
    put("nackCount", nackCount);
    // Kept apart from put because the enum is written as its name and not as a number.
    if (soundQuality)
        m["soundQuality"] = name(*soundQuality);
    return m;
}

std::optional<std::string> IcePairStats::ipVersion() const
{
    if (!localIp)
        return std::nullopt;
    // The text is not parsed, so it has to be a bare address: an IPv4 address followed by a colon
    // and port would count as IPv6.
    return localIp->find(':') != std::string::npos ? "IPv6" : "IPv4";
}

} // namespace tvy
