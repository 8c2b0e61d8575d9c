#define GST_USE_UNSTABLE_API

#include "platform/webrtc/transport_meter.h"

#include "platform/webrtc/sent_media.h"

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

namespace tvy::webrtc {

namespace {

struct ProbeCount {
    std::shared_ptr<SentMedia> sent;
    const std::atomic<bool>* transportUp;
};

gboolean addMediaBytes(GstBuffer** buffer, guint, gpointer total)
{
    GstMapInfo m;
    if (gst_buffer_map(*buffer, &m, GST_MAP_READ)) {
        if (m.size && isRtpOrRtcp(m.data[0]))
            *static_cast<std::uint64_t*>(total) += m.size;
        gst_buffer_unmap(*buffer, &m);
    }
    return TRUE;
}

GstPadProbeReturn onTransportBytes(GstPad*, GstPadProbeInfo* info, gpointer ud)
{
    auto* c = static_cast<ProbeCount*>(ud);
    if (!c->transportUp->load())
        return GST_PAD_PROBE_OK;
    std::uint64_t n = 0;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
        gst_buffer_list_foreach(GST_PAD_PROBE_INFO_BUFFER_LIST(info), &addMediaBytes, &n);
    else if (GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info))
        addMediaBytes(&b, 0, &n);
    c->sent->bytes += n;
    return GST_PAD_PROBE_OK;
}

} // namespace

TransportMeter::TransportMeter() : sent_(std::make_shared<SentMedia>()) {}

TransportMeter::~TransportMeter()
{
    dropJitterBuffers();
    if (countedPad_)
        gst_object_unref(countedPad_);
}

// Counts the media the ICE transport's socket really sends: from its
// first checks on, so the first SRTP packet is counted.
void TransportMeter::count(GstWebRTCRTPTransceiver* trans)
{
    if (counting())
        return;
    GstWebRTCRTPSender* sender = nullptr;
    g_object_get(trans, "sender", &sender, nullptr);
    if (!sender)
        return;
    GstWebRTCDTLSTransport* dtls = nullptr;
    g_object_get(sender, "transport", &dtls, nullptr);
    gst_object_unref(sender);
    if (!dtls)
        return;
    GstWebRTCICETransport* iceTransport = nullptr;
    g_object_get(dtls, "transport", &iceTransport, nullptr);
    gst_object_unref(dtls);
    if (!iceTransport)
        return;
    GstElement* sink = iceTransport->sink ? GST_ELEMENT(gst_object_ref(iceTransport->sink)) : nullptr;
    gst_object_unref(iceTransport);
    if (!sink)
        return;
    sentCounted_ = countSentMedia(sink, sent_);
    if (!sentCounted_) {
        // An ICE sink whose sends cannot be followed: count the media
        // handed to it while the transport is up, the nearest there is.
        countedPad_ = gst_element_get_static_pad(sink, "sink");
        if (countedPad_)
            gst_pad_add_probe(countedPad_, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                              &onTransportBytes, new ProbeCount{sent_, &transportUp_},
                              [](gpointer p) { delete static_cast<ProbeCount*>(p); });
    }
    gst_object_unref(sink);
}

void TransportMeter::addJitterBuffer(unsigned ssrc, GstElement* jitterBuffer)
{
    std::lock_guard lock(jitterBufferLock_);
    GstElement*& slot = jitterBuffers_[ssrc];
    if (slot)
        gst_object_unref(slot);
    slot = GST_ELEMENT(gst_object_ref(jitterBuffer));
}

std::map<unsigned, std::uint64_t> TransportMeter::jitterBufferLosses()
{
    std::map<unsigned, std::uint64_t> out;
    std::lock_guard lock(jitterBufferLock_);
    for (auto& [ssrc, jb] : jitterBuffers_) {
        GstStructure* stats = nullptr;
        g_object_get(jb, "stats", &stats, nullptr);
        guint64 lost = 0;
        if (stats && gst_structure_get_uint64(stats, "num-lost", &lost))
            out[ssrc] = lost;
        if (stats)
            gst_structure_free(stats);
    }
    return out;
}

std::vector<StatsReport> TransportMeter::withPairBytes(std::vector<StatsReport> reports)
{
    std::string selected;
    for (const auto& r : reports)
        if (r.type == "transport" && r.values.contains("selectedCandidatePairId"))
            selected = r.values["selectedCandidatePairId"].get<std::string>();
    std::uint64_t total = sent_->bytes.load();
    if (selected != pairId_) {
        if (!pairId_.empty() && !selected.empty())
            pairBaseline_ = total; // a switch: the new pair starts from zero
        pairId_ = selected;
    }
    return withPairBytesSent(std::move(reports), total - pairBaseline_);
}

void TransportMeter::stop()
{
    if (countedPad_) {
        gst_object_unref(countedPad_);
        countedPad_ = nullptr;
    }
    transportUp_ = false;
}

void TransportMeter::restart()
{
    dropJitterBuffers();
    pairId_.clear();
    pairBaseline_ = 0;
    sent_ = std::make_shared<SentMedia>();
    sentCounted_ = false;
}

void TransportMeter::dropJitterBuffers()
{
    std::lock_guard lock(jitterBufferLock_);
    for (auto& [ssrc, jb] : jitterBuffers_)
        gst_object_unref(jb);
    jitterBuffers_.clear();
}

} // namespace tvy::webrtc
