#define GST_USE_UNSTABLE_API
#include "platform/webrtc/gst_stats.h"

#include <algorithm>

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <cctype>

namespace tvy::webrtc {

std::string camelCase(const char* name)
{
    std::string out;
    bool upper = false;
    for (const char* p = name; *p; ++p) {
        if (*p == '-' || *p == '_') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return out;
}

namespace {

const char* typeName(GstWebRTCStatsType t)
{
    switch (t) {
    case GST_WEBRTC_STATS_CODEC: return "codec";
    case GST_WEBRTC_STATS_INBOUND_RTP: return "inbound-rtp";
    case GST_WEBRTC_STATS_OUTBOUND_RTP: return "outbound-rtp";
    case GST_WEBRTC_STATS_REMOTE_INBOUND_RTP: return "remote-inbound-rtp";
    case GST_WEBRTC_STATS_REMOTE_OUTBOUND_RTP: return "remote-outbound-rtp";
    case GST_WEBRTC_STATS_CSRC: return "csrc";
    case GST_WEBRTC_STATS_PEER_CONNECTION: return "peer-connection";
    case GST_WEBRTC_STATS_DATA_CHANNEL: return "data-channel";
    case GST_WEBRTC_STATS_STREAM: return "stream";
    case GST_WEBRTC_STATS_TRANSPORT: return "transport";
    case GST_WEBRTC_STATS_CANDIDATE_PAIR: return "candidate-pair";
    case GST_WEBRTC_STATS_LOCAL_CANDIDATE: return "local-candidate";
    case GST_WEBRTC_STATS_REMOTE_CANDIDATE: return "remote-candidate";
    case GST_WEBRTC_STATS_CERTIFICATE: return "certificate";
    }
    return "unknown";
}

bool toJson(const GValue* v, nlohmann::json& out)
{
    GType t = G_VALUE_TYPE(v);
    switch (G_TYPE_FUNDAMENTAL(t)) {
    case G_TYPE_INT: out = g_value_get_int(v); return true;
    case G_TYPE_UINT: out = g_value_get_uint(v); return true;
    case G_TYPE_INT64: out = g_value_get_int64(v); return true;
    case G_TYPE_UINT64: out = g_value_get_uint64(v); return true;
    case G_TYPE_LONG: out = g_value_get_long(v); return true;
    case G_TYPE_ULONG: out = g_value_get_ulong(v); return true;
    case G_TYPE_DOUBLE: out = g_value_get_double(v); return true;
    case G_TYPE_FLOAT: out = g_value_get_float(v); return true;
    case G_TYPE_BOOLEAN: out = bool(g_value_get_boolean(v)); return true;
    case G_TYPE_STRING: {
        const gchar* s = g_value_get_string(v);
        // Only valid UTF-8 goes into JSON (a dump of anything else throws).
        if (s && !g_utf8_validate(s, -1, nullptr))
            return false;
        out = s ? s : "";
        return true;
    }
    case G_TYPE_ENUM: {
        GEnumClass* cls = static_cast<GEnumClass*>(g_type_class_ref(t));
        GEnumValue* ev = g_enum_get_value(cls, g_value_get_enum(v));
        out = ev ? ev->value_nick : "";
        g_type_class_unref(cls);
        return true;
    }
    default: return false;
    }
}

} // namespace

std::vector<StatsReport> statsFromStructure(const GstStructure* stats, const StatsExtras& extras)
{
    std::vector<StatsReport> out;
    std::string selectedPair;
    int n = gst_structure_n_fields(stats);
    for (int i = 0; i < n; ++i) {
        const gchar* field = gst_structure_nth_field_name(stats, i);
        const GValue* v = gst_structure_get_value(stats, field);
        if (!v || !GST_VALUE_HOLDS_STRUCTURE(v))
            continue;
        const GstStructure* s = gst_value_get_structure(v);
        GstWebRTCStatsType type{};
        if (!gst_structure_get(s, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr))
            continue;
        StatsReport r;
        r.type = typeName(type);
        const gchar* id = gst_structure_get_string(s, "id");
        r.id = id ? id : field;
        r.values = nlohmann::json::object();
        int m = gst_structure_n_fields(s);
        for (int j = 0; j < m; ++j) {
            const gchar* key = gst_structure_nth_field_name(s, j);
            if (g_str_equal(key, "type") || g_str_equal(key, "id"))
                continue;
            nlohmann::json value;
            if (toJson(gst_structure_get_value(s, key), value))
                r.values[camelCase(key)] = value;
        }
        if (r.type == "inbound-rtp" || r.type == "outbound-rtp" || r.type == "remote-inbound-rtp" ||
            r.type == "remote-outbound-rtp")
            r.values["kind"] = "audio";
        if (r.type == "inbound-rtp" && extras.remoteAudioLevel)
            r.values["audioLevel"] = *extras.remoteAudioLevel;
        if (r.type == "inbound-rtp" && !r.values.contains("packetsLost") && r.values.contains("ssrc") &&
            r.values["ssrc"].is_number_unsigned()) {
            auto lost = extras.jitterBufferLost.find(r.values["ssrc"].get<unsigned>());
            if (lost != extras.jitterBufferLost.end())
                r.values["packetsLost"] = lost->second;
        }
        // webrtcbin 1.22 gives each candidate the other side's type; its id
        // tells the truth.
        if (r.id.rfind("ice-candidate-local", 0) == 0)
            r.type = "local-candidate";
        else if (r.id.rfind("ice-candidate-remote", 0) == 0)
            r.type = "remote-candidate";
        if (r.type == "local-candidate" || r.type == "remote-candidate") {
            if (r.values.contains("address") && !r.values.contains("ip"))
                r.values["ip"] = r.values["address"];
        }
        if (r.type == "transport" && r.values.contains("selectedCandidatePairId"))
            selectedPair = r.values["selectedCandidatePairId"].get<std::string>();
        out.push_back(std::move(r));
    }
    // webrtcbin lists an inbound stream for every SSRC the far side's RTCP
    // names, also one that never carries a packet (a sender report sent from
    // the far side's RTP session before its stream's SSRC was settled, seen on
    // a loaded machine), and an outbound stream for every source of our own
    // RTP session, also the one it makes up before our first packet reaches
    // it (it lingers a few seconds when that packet waits for DTLS). Once a
    // stream carries packets, it is the one received, or sent.
    struct Stream {
        const char* type;
        const char* counter;
    };
    for (const Stream stream : {Stream{"inbound-rtp", "packetsReceived"}, Stream{"outbound-rtp", "packetsSent"}}) {
        const auto carries = [stream](const StatsReport& r) {
            return r.type == stream.type && r.values.value(stream.counter, std::uint64_t(0)) > 0;
        };
        if (std::any_of(out.begin(), out.end(), carries))
            std::erase_if(out, [&](const StatsReport& r) { return r.type == stream.type && !carries(r); });
    }
    // webrtcbin's pairs carry no state or counters: the selected pair is the
    // one the transport names. Its bytes sent are counted at the socket
    // (withPairBytesSent), never taken from the RTP streams: a pair that
    // carries nothing while packets are made is what shows a dead socket.
    const StatsReport* in = nullptr;
    for (const auto& r : out)
        if (r.type == "inbound-rtp")
            in = &r;
    nlohmann::json bytesReceived = in ? in->values.value("bytesReceived", nlohmann::json(0)) : nlohmann::json(0);
    for (auto& r : out) {
        if (r.type != "candidate-pair")
            continue;
        bool selected = r.id == selectedPair;
        if (!r.values.contains("state"))
            r.values["state"] = selected && extras.iceConnected ? "succeeded" : "in-progress";
        if (!r.values.contains("nominated"))
            r.values["nominated"] = selected && extras.iceConnected;
        if (selected && !r.values.contains("bytesReceived"))
            r.values["bytesReceived"] = bytesReceived;
    }
    if (extras.sending) {
        StatsReport src;
        src.id = "media-source-audio";
        src.type = "media-source";
        src.values = {{"kind", "audio"}, {"trackIdentifier", "audio0"}, {"audioLevel", extras.localAudioLevel}};
        out.push_back(std::move(src));
    }
    return out;
}

std::vector<StatsReport> withPairBytesSent(std::vector<StatsReport> reports, std::uint64_t bytesSent)
{
    std::string selected;
    for (const auto& r : reports)
        if (r.type == "transport" && r.values.contains("selectedCandidatePairId") &&
            r.values["selectedCandidatePairId"].is_string())
            selected = r.values["selectedCandidatePairId"].get<std::string>();
    for (auto& r : reports)
        if (r.type == "candidate-pair" && r.id == selected)
            r.values["bytesSent"] = bytesSent;
    return reports;
}

} // namespace tvy::webrtc
