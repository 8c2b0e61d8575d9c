#include "platform/webrtc/sent_media.h"

#include <gst/base/gstbasesink.h>
#include <gst/gst.h>
#include <nice/agent.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace tvy::webrtc {

namespace {

// What a counted sink sends through: the agent, stream and component it was
// given, and where the bytes go.
struct Counted {
    std::shared_ptr<SentMedia> counter;
    NiceAgent* agent = nullptr;
    guint stream = 0;
    guint component = 0;
    ~Counted()
    {
        if (agent)
            g_object_unref(agent);
    }
};

GQuark countedQuark()
{
    static const GQuark q = g_quark_from_static_string("tvy-sent-media");
    return q;
}

GstFlowReturn (*plainRender)(GstBaseSink*, GstBuffer*) = nullptr;
GstFlowReturn (*plainRenderList)(GstBaseSink*, GstBufferList*) = nullptr;

// Sends the packets as the ICE sink does (one message each, without
// blocking; what the socket cannot take is dropped, as for any UDP media),
// then counts the media among those the agent reports sent.
GstFlowReturn sendCounted(Counted& c, GstBuffer* const* buffers, guint n)
{
    std::vector<GstMapInfo> maps(n);
    std::vector<GOutputVector> vectors(n);
    std::vector<NiceOutputMessage> messages;
    messages.reserve(n);
    std::vector<guint> mapped;
    mapped.reserve(n);
    for (guint i = 0; i < n; ++i) {
        if (!gst_buffer_map(buffers[i], &maps[i], GST_MAP_READ))
            continue;
        if (maps[i].size == 0) {
            gst_buffer_unmap(buffers[i], &maps[i]);
            continue;
        }
        vectors[i] = {maps[i].data, maps[i].size};
        messages.push_back({&vectors[i], 1});
        mapped.push_back(i);
    }
    gint sent = 0;
    if (!messages.empty())
        sent = nice_agent_send_messages_nonblocking(c.agent, c.stream, c.component, messages.data(),
                                                    static_cast<guint>(messages.size()), nullptr, nullptr);
    std::uint64_t media = 0;
    for (gint k = 0; k < sent && k < static_cast<gint>(mapped.size()); ++k) {
        const GstMapInfo& m = maps[mapped[k]];
        if (isRtpOrRtcp(m.data[0]))
            media += m.size;
    }
    if (media)
        c.counter->bytes += media;
    for (guint i : mapped)
        gst_buffer_unmap(buffers[i], &maps[i]);
    return GST_FLOW_OK;
}

GstFlowReturn render(GstBaseSink* sink, GstBuffer* buffer)
{
    auto* c = static_cast<Counted*>(g_object_get_qdata(G_OBJECT(sink), countedQuark()));
    if (!c)
        return plainRender(sink, buffer);
    return sendCounted(*c, &buffer, 1);
}

GstFlowReturn renderList(GstBaseSink* sink, GstBufferList* list)
{
    auto* c = static_cast<Counted*>(g_object_get_qdata(G_OBJECT(sink), countedQuark()));
    if (!c)
        return plainRenderList(sink, list);
    const guint n = gst_buffer_list_length(list);
    std::vector<GstBuffer*> buffers(n);
    for (guint i = 0; i < n; ++i)
        buffers[i] = gst_buffer_list_get(list, i);
    return sendCounted(*c, buffers.data(), n);
}

// The ICE sink's class sends through our functions; sinks that carry no
// counter keep its own behaviour.
bool takeOverSends(GstElement* sink)
{
    static std::once_flag once;
    static bool done = false;
    std::call_once(once, [sink] {
        auto* cls = GST_BASE_SINK_GET_CLASS(sink);
        if (!cls->render || !cls->render_list)
            return;
        plainRender = cls->render;
        plainRenderList = cls->render_list;
        cls->render = &render;
        cls->render_list = &renderList;
        done = true;
    });
    return done;
}

} // namespace

bool countSentMedia(GstElement* iceSink, std::shared_ptr<SentMedia> counter)
{
    if (!iceSink || !counter || std::strcmp(G_OBJECT_TYPE_NAME(iceSink), "GstNiceSink") != 0)
        return false;
    // One counter per sink for its whole life: replacing it would free what
    // the streaming thread may be reading.
    if (g_object_get_qdata(G_OBJECT(iceSink), countedQuark()))
        return false;
    NiceAgent* agent = nullptr;
    guint stream = 0, component = 0;
    g_object_get(iceSink, "agent", &agent, "stream", &stream, "component", &component, nullptr);
    if (!agent)
        return false;
    gboolean reliable = FALSE;
    g_object_get(agent, "reliable", &reliable, nullptr);
    // A reliable agent may take part of a packet and ask for the rest later:
    // only the ICE sink itself knows how to wait for that.
    if (reliable || !takeOverSends(iceSink)) {
        g_object_unref(agent);
        return false;
    }
    auto* c = new Counted;
    c->counter = std::move(counter);
    c->agent = agent;
    c->stream = stream;
    c->component = component;
    g_object_set_qdata_full(G_OBJECT(iceSink), countedQuark(), c, [](gpointer p) { delete static_cast<Counted*>(p); });
    return true;
}

} // namespace tvy::webrtc
