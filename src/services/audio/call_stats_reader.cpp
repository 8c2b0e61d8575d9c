/*
 * Sorts the reports of one poll by type in a first pass, then builds the audio record and the
 * candidate pair record from what was found. Two passes are needed because a transport or pair may
 * name a report that comes later in the list. Nothing is kept between polls: the caller hands in
 * the previous pair id and packet count, and takes the next pair id and count from the snapshot.
 */
#include "services/audio/call_stats_reader.h"

#include <map>

namespace tvy {

namespace {

// The stats' members are read as the quality monitor reads them.
std::optional<double> real(const nlohmann::json& m, const char* key) { return statsReal(m, key); }
std::optional<std::int64_t> integer(const nlohmann::json& m, const char* key) { return statsInteger(m, key); }
std::optional<std::string> text(const nlohmann::json& m, const char* key) { return statsText(m, key); }

// A report without a kind counts as audio. The values have to be a JSON object, since value()
// throws on anything else.
bool isAudio(const webrtc::StatsReport& r) { return r.values.value("kind", std::string("audio")) == "audio"; }

} // namespace

CallStatsSnapshot readCallStats(const std::vector<webrtc::StatsReport>& reports,
                                const std::optional<std::string>& previousPairId, std::int64_t previousPacketsSent,
                                const std::string& networkSummary)
{
    // These point into the caller's reports and are used within this call alone; the snapshot gets
    // copies.
    const nlohmann::json* inbound = nullptr;
    const nlohmann::json* outbound = nullptr;
    const nlohmann::json* remoteInbound = nullptr;
    const nlohmann::json* source = nullptr;
    std::optional<std::string> selectedId;
    // The map serves lookup by id but sorts by it, so pairOrder keeps the order of the reports for
    // the fallback search.
    std::map<std::string, const webrtc::StatsReport*> pairs, locals;
    std::vector<const webrtc::StatsReport*> pairOrder;
    for (const auto& r : reports) {
        if (r.type == "inbound-rtp" && isAudio(r))
            inbound = &r.values;
        else if (r.type == "outbound-rtp" && isAudio(r))
            outbound = &r.values;
        else if (r.type == "remote-inbound-rtp" && isAudio(r))
            remoteInbound = &r.values;
        else if (r.type == "media-source" && isAudio(r))
            source = &r.values;
        else if (r.type == "transport") {
            if (auto id = text(r.values, "selectedCandidatePairId"))
                selectedId = id;
        } else if (r.type == "candidate-pair") {
            pairs[r.id] = &r;
            pairOrder.push_back(&r);
        } else if (r.type == "local-candidate")
            locals[r.id] = &r;
    }

    CallStatsSnapshot snap;
    // Without an inbound report the audio stays unset, even when outbound values exist; the sent
    // packets are still used for the pair below.
    if (inbound) {
        AudioStats a = AudioStats::fromMap(*inbound);
        AudioStats::Changes c;
        if (source) {
            auto erl = real(*source, "echoReturnLoss");
            auto erle = real(*source, "echoReturnLossEnhancement");
            // The two echo values are replaced together, so they come from one report. If the
            // source has a loss of 20 and no enhancement, the inbound enhancement is cleared,
            // which copyWith could not do.
            if (erl || erle) {
                a.echoReturnLoss = erl;
                a.echoReturnLossEnhancement = erle;
            }
            c.localAudioLevel = real(*source, "audioLevel");
        }
        if (outbound) {
            c.outboundPacketsSent = integer(*outbound, "packetsSent");
            c.nackCount = integer(*outbound, "nackCount");
        }
        if (remoteInbound) {
            c.remoteFractionLost = real(*remoteInbound, "fractionLost");
            c.remoteJitter = real(*remoteInbound, "jitter");
            c.roundTripTime = real(*remoteInbound, "roundTripTime");
        }
        snap.audio = a.copyWith(c);
    }

    const webrtc::StatsReport* pair = nullptr;
    // A pair named by the transport is binding: when its report is absent, no other pair is
    // guessed. Without a name, the first succeeded and nominated pair is taken, then the first
    // succeeded one.
    if (selectedId) {
        auto it = pairs.find(*selectedId);
        pair = it == pairs.end() ? nullptr : it->second;
    } else {
        for (const auto* p : pairOrder)
            if (p->values.value("state", std::string()) == "succeeded" && p->values.value("nominated", false)) {
                pair = p;
                break;
            }
        if (!pair)
            for (const auto* p : pairOrder)
                if (p->values.value("state", std::string()) == "succeeded") {
                    pair = p;
                    break;
                }
    }
    if (!pair && !selectedId)
        return snap;
    // The named id is kept even without its report, so a switch can still be noticed.
    snap.pairId = pair ? std::optional<std::string>(pair->id) : selectedId;
    IcePairStats ice;
    ice.packetsSent = outbound ? integer(*outbound, "packetsSent").value_or(0) : 0;
    ice.networkSummary = networkSummary;
    if (pair) {
        ice.bytesSent = integer(pair->values, "bytesSent").value_or(0);
        if (auto localId = text(pair->values, "localCandidateId")) {
            if (auto it = locals.find(*localId); it != locals.end()) {
                const auto& v = it->second->values;
                ice.candidateType = text(v, "candidateType");
                ice.localIp = text(v, "ip");
                // The address is looked up under "ip" first and under "address" when that is
                // absent.
                if (!ice.localIp)
                    ice.localIp = text(v, "address");
                if (ice.candidateType == "relay")
                    snap.relayUrl = text(v, "url");
            }
        }
    }
    // Packets were sent since the last poll, yet the pair reports no bytes. With 100 packets
    // before and 150 now, zero bytes set the flag; with 100 both times they do not.
    ice.possibleDeadSocket = ice.packetsSent > previousPacketsSent && ice.bytesSent == 0;
    // The first poll has no previous id and therefore never counts as a switch.
    ice.pairSwitched = previousPairId.has_value() && snap.pairId != previousPairId;
    snap.pair = ice;
    return snap;
}

} // namespace tvy
