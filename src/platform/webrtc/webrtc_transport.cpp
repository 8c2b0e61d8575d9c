#define GST_USE_UNSTABLE_API

#include "platform/webrtc/webrtc_transport.h"

#include "platform/async/lifetime.h"
#include "platform/webrtc/gst_element.h"
#include "platform/webrtc/jitter_start.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/open_waits.h"

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>

namespace tvy::webrtc {

namespace {

constexpr int kTelephoneEventPt = 101;   // at 48000 Hz, beside Opus
constexpr int kTelephoneEvent8kPt = 126; // at 8000 Hz, beside PCMU and PCMA

// What we offer, in order of preference.
const std::vector<sdp::AudioFormat>& offeredFormats()
{
    static const std::vector<sdp::AudioFormat> list{
        {sdp::Codec::Opus, kOpusPt}, {sdp::Codec::Pcmu, 0}, {sdp::Codec::Pcma, 8}};
    return list;
}

// The codec preferences of the transceiver: the formats, each with the
// payload type the description gives it.
GstCaps* codecCaps(const std::vector<sdp::AudioFormat>& formats)
{
    GstCaps* caps = gst_caps_new_empty();
    for (const auto& f : formats) {
        GstStructure* st = gst_structure_new("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name",
                                             G_TYPE_STRING, f.codec == sdp::Codec::Opus ? "OPUS" : sdp::toString(f.codec),
                                             "payload", G_TYPE_INT, f.payloadType, "clock-rate", G_TYPE_INT,
                                             sdp::clockRateOf(f.codec), nullptr);
        if (f.codec == sdp::Codec::Opus)
            gst_structure_set(st, "encoding-params", G_TYPE_STRING, "2", "minptime", G_TYPE_STRING, "10",
                              "useinbandfec", G_TYPE_STRING, "1", nullptr);
        gst_caps_append_structure(caps, st);
    }
    return caps;
}

std::shared_ptr<GstStructure> adopt(GstStructure* s)
{
    return std::shared_ptr<GstStructure>(s, [](GstStructure* p) {
        if (p)
            gst_structure_free(p);
    });
}

std::string errorText(const GstStructure* reply, const char* fallback)
{
    if (!reply)
        return fallback;
    GError* err = nullptr;
    if (gst_structure_has_field(reply, "error") && gst_structure_get(reply, "error", G_TYPE_ERROR, &err, nullptr) &&
        err) {
        std::string text = err->message ? err->message : fallback;
        g_error_free(err);
        return text;
    }
    return fallback;
}

IceConnectionState mapIce(GstWebRTCICEConnectionState s)
{
    switch (s) {
    case GST_WEBRTC_ICE_CONNECTION_STATE_NEW: return IceConnectionState::New;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CHECKING: return IceConnectionState::Checking;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED: return IceConnectionState::Connected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED: return IceConnectionState::Completed;
    case GST_WEBRTC_ICE_CONNECTION_STATE_FAILED: return IceConnectionState::Failed;
    case GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED: return IceConnectionState::Disconnected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED: return IceConnectionState::Closed;
    }
    return IceConnectionState::New;
}

std::string sdpText(const GstWebRTCSessionDescription* desc)
{
    gchar* text = gst_sdp_message_as_text(desc->sdp);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

using DescriptionPtr = std::unique_ptr<GstWebRTCSessionDescription, void (*)(GstWebRTCSessionDescription*)>;

struct PromiseCtx {
    std::shared_ptr<MainThreadPoster> poster;
    Completer<std::shared_ptr<GstStructure>> pending;
};

void onPromise(GstPromise* promise, gpointer ud)
{
    auto* ctx = static_cast<PromiseCtx*>(ud);
    const GstStructure* reply = gst_promise_get_reply(promise);
    auto copy = adopt(reply ? gst_structure_copy(reply) : nullptr);
    ctx->poster->post([p = ctx->pending, copy]() mutable { p.complete(copy); });
}

} // namespace

struct WebrtcTransportSignals {
    static void onIceCandidate(GstElement* from, guint mline, gchar* candidate, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        std::string c = candidate ? candidate : "";
        d->poster_.post([d, from, mline, c] {
            if (from != d->webrtc_ || c.empty())
                return;
            d->gathering_.add(mline, c);
        });
    }

    static void onIceState(GstElement* webrtc, GParamSpec*, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        GstWebRTCICEConnectionState s{};
        g_object_get(webrtc, "ice-connection-state", &s, nullptr);
        IceConnectionState mapped = mapIce(s);
        d->meter_.setTransportUp(mapped == IceConnectionState::Connected || mapped == IceConnectionState::Completed);
        d->poster_.post([d, webrtc, mapped] {
            if (webrtc != d->webrtc_ || d->ice_ == mapped)
                return;
            d->ice_ = mapped;
            if (mapped == IceConnectionState::Checking || d->meter_.transportUp())
                d->countTransportBytes();
            if (d->onIceConnectionState)
                d->onIceConnectionState(mapped);
        });
    }

    static void onGatheringState(GstElement* webrtc, GParamSpec*, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        GstWebRTCICEGatheringState s{};
        g_object_get(webrtc, "ice-gathering-state", &s, nullptr);
        bool complete = s == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE;
        d->poster_.post([d, webrtc, complete] {
            if (webrtc != d->webrtc_)
                return;
            d->gathering_.setComplete(complete);
        });
    }

    static void onPadAdded(GstElement*, GstPad* pad, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        if (d->onStreamPad)
            d->onStreamPad(pad);
    }

    static void onNewJitterBuffer(GstElement*, GstElement* jitterBuffer, guint, guint ssrc, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        startAtFirstPacket(jitterBuffer);
        d->meter_.addJitterBuffer(ssrc, jitterBuffer);
    }
};

WebrtcTransport::WebrtcTransport(GstElement* pipeline, const MediaSessionConfig& config,
                                 const MainThreadPoster& poster, OpenWaits& waits)
    : pipeline_(pipeline), config_(config), poster_(poster), waits_(waits), servers_(config),
      gathering_(config, servers_, waits)
{
}

WebrtcTransport::~WebrtcTransport()
{
    if (sendPad_)
        gst_object_unref(sendPad_);
}

void WebrtcTransport::build()
{
    webrtc_ = makeElement("webrtcbin");
    g_object_set(webrtc_, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 60u, nullptr);
    servers_.configure(webrtc_);
    gst_bin_add(GST_BIN(pipeline_), webrtc_);
    tune();
    g_signal_connect(webrtc_, "on-ice-candidate", G_CALLBACK(&WebrtcTransportSignals::onIceCandidate), this);
    g_signal_connect(webrtc_, "notify::ice-connection-state", G_CALLBACK(&WebrtcTransportSignals::onIceState), this);
    g_signal_connect(webrtc_, "notify::ice-gathering-state", G_CALLBACK(&WebrtcTransportSignals::onGatheringState),
                     this);
    g_signal_connect(webrtc_, "pad-added", G_CALLBACK(&WebrtcTransportSignals::onPadAdded), this);
    dtls_.watch(webrtc_);

    if (config_.receiveOnly) {
        GstCaps* prefs = codecCaps(offeredFormats());
        GstWebRTCRTPTransceiver* trans = nullptr;
        g_signal_emit_by_name(webrtc_, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, prefs, &trans);
        if (trans)
            gst_object_unref(trans);
        gst_caps_unref(prefs);
    } else {
        sendPad_ = gst_element_request_pad_simple(webrtc_, "sink_%u");
        setCodecPreferences(offeredFormats());
    }
}

// Call set-up speed: the ICE agent tuned (IceServers::tuneAgent), and a
// jitter buffer that lets the first packet through at once instead of
// after its whole latency; the sinks still play every buffer at its time
// plus the pipeline latency.
void WebrtcTransport::tune()
{
    servers_.tuneAgent(webrtc_);
    if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin")) {
        g_signal_connect(rtpbin, "new-jitterbuffer", G_CALLBACK(&WebrtcTransportSignals::onNewJitterBuffer), this);
        gst_object_unref(rtpbin);
    }
}

void WebrtcTransport::takeDown()
{
    meter_.stop();
    g_signal_handlers_disconnect_by_data(webrtc_, this);
    if (sendPad_) {
        gst_element_release_request_pad(webrtc_, sendPad_);
        gst_object_unref(sendPad_);
        sendPad_ = nullptr;
    }
    gst_element_set_state(webrtc_, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_), webrtc_);
    meter_.restart();
    gathering_.clear();
    remoteUfrag_.clear();
    agreedRemote_.clear();
    // A new transport brings a new DTLS association; the m-sections and
    // our origin stay the session's. The far side (a browser) keeps its
    // association while our fingerprint stays: a new one tells it to start
    // anew.
    dtls_.renew();
    offered_.clear();
}

void WebrtcTransport::bringUp()
{
    build();
    gst_element_sync_state_with_parent(webrtc_);
    if (ice_ != IceConnectionState::New) {
        ice_ = IceConnectionState::New;
        if (onIceConnectionState)
            onIceConnectionState(ice_);
    }
}

GstWebRTCRTPTransceiver* WebrtcTransport::transceiver() const
{
    GstWebRTCRTPTransceiver* trans = nullptr;
    if (sendPad_)
        g_object_get(sendPad_, "transceiver", &trans, nullptr);
    else
        g_signal_emit_by_name(webrtc_, "get-transceiver", 0, &trans);
    return trans;
}

void WebrtcTransport::setCodecPreferences(const std::vector<sdp::AudioFormat>& formats)
{
    GstCaps* prefs = codecCaps(formats);
    if (GstWebRTCRTPTransceiver* trans = transceiver()) {
        g_object_set(trans, "codec-preferences", prefs, nullptr);
        gst_object_unref(trans);
    }
    gst_caps_unref(prefs);
}

void WebrtcTransport::preferCodecsOf(const std::string& offer) { setCodecPreferences(sdp::spokenFormats(offer)); }

// A new sender is normally held back until two packets in sequence came
// in; SRTP already proves every packet that gets this far.
void WebrtcTransport::acceptSendersAtOnce()
{
    GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin");
    if (!rtpbin)
        return;
    GstElement* session = nullptr;
    g_signal_emit_by_name(rtpbin, "get-session", 0u, &session);
    if (session) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(session), "probation"))
            g_object_set(session, "probation", 0u, nullptr);
        gst_object_unref(session);
    }
    gst_object_unref(rtpbin);
}

// Counts the media the ICE transport's socket really sends: from its
// first checks on, so the first SRTP packet is counted.
void WebrtcTransport::countTransportBytes()
{
    if (meter_.counting() || !webrtc_)
        return;
    if (GstWebRTCRTPTransceiver* trans = transceiver()) {
        meter_.count(trans);
        gst_object_unref(trans);
    }
}

// Emits `emit` with a fresh promise and resumes with its reply on the main thread.
Task<WebrtcTransport::StructurePtr> WebrtcTransport::promiseCall(std::function<void(GstPromise*)> emit)
{
    auto* ctx = new PromiseCtx{poster_.share(), {}};
    Completer<StructurePtr> pending = ctx->pending;
    auto done = waits_.add(pending);
    GstPromise* promise =
        gst_promise_new_with_change_func(&onPromise, ctx, [](gpointer p) { delete static_cast<PromiseCtx*>(p); });
    emit(promise);
    gst_promise_unref(promise);
    co_return co_await pending;
}

Task<void> WebrtcTransport::setDescription(bool local, int type, const std::string& text)
{
    co_await bindTo(waits_.lifetime());
    GstSDPMessage* msg = nullptr;
    std::string given = text;
    if (!local && sdp::looksValid(text)) {
        // webrtcbin 1.22 refuses any change of direction after the first
        // negotiation ("not implemented"); hold is carried by the SDP we
        // send and by the valve, so it sees the first direction each time.
        given = sdp::withAudioDirection(text, sdp::Direction::SendRecv);
    }
    if (!sdp::looksValid(text) || gst_sdp_message_new_from_text(given.c_str(), &msg) != GST_SDP_OK || !msg) {
        if (msg)
            gst_sdp_message_free(msg);
        throw MediaError("The session description is not valid SDP");
    }
    // Freed also when the wait ends with a failure or a cancellation.
    DescriptionPtr desc(gst_webrtc_session_description_new(GstWebRTCSDPType(type), msg),
                        gst_webrtc_session_description_free);
    const char* signal = local ? "set-local-description" : "set-remote-description";
    auto call = promiseCall([&](GstPromise* p) { g_signal_emit_by_name(webrtc_, signal, desc.get(), p); });
    StructurePtr reply = co_await call;
    desc.reset();
    if (reply && gst_structure_has_field(reply.get(), "error"))
        throw MediaError(errorText(reply.get(), "The session description was refused"));
    acceptSendersAtOnce();
}

std::optional<int> WebrtcTransport::telephoneEvent(const std::string& text, int rate)
{
    auto pt = sdp::payloadType(text, "telephone-event", rate);
    if (pt && sdp::clockRateOf(text, *pt) == rate)
        return pt;
    return std::nullopt;
}

std::string WebrtcTransport::cname() const
{
    std::string out = "telvoy";
    if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin")) {
        GstStructure* sdes = nullptr;
        g_object_get(rtpbin, "sdes", &sdes, nullptr);
        if (sdes) {
            if (const gchar* c = gst_structure_get_string(sdes, "cname"))
                out = c;
            gst_structure_free(sdes);
        }
        gst_object_unref(rtpbin);
    }
    return out;
}

// Creates webrtcbin's offer or answer and applies it with telephone-event
// added (what lets the far side send us RFC 4733 events and tells it we
// send them) and our sender's SSRC named.
Task<void> WebrtcTransport::create(bool offer, std::optional<unsigned> ssrc)
{
    const char* signal = offer ? "create-offer" : "create-answer";
    auto call = promiseCall([this, signal](GstPromise* p) { g_signal_emit_by_name(webrtc_, signal, nullptr, p); });
    StructurePtr reply = co_await call;
    GstWebRTCSessionDescription* made = nullptr;
    if (reply)
        gst_structure_get(reply.get(), offer ? "offer" : "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &made,
                          nullptr);
    if (!made)
        throw MediaError(
            errorText(reply.get(), offer ? "The offer could not be created" : "The answer could not be created"));
    DescriptionPtr desc(made, gst_webrtc_session_description_free);

    std::string text = sdpText(desc.get());
    auto formats = sdp::spokenFormats(text);
    auto has = [&](auto pred) { return std::any_of(formats.begin(), formats.end(), pred); };
    bool wide = has([](const sdp::AudioFormat& f) { return f.codec == sdp::Codec::Opus; });
    bool narrow = has([](const sdp::AudioFormat& f) { return f.codec != sdp::Codec::Opus; });
    if (desc->type == GST_WEBRTC_SDP_TYPE_ANSWER) {
        GstWebRTCSessionDescription* remote = nullptr;
        g_object_get(webrtc_, "remote-description", &remote, nullptr);
        if (remote && !formats.empty()) {
            std::string theirs = sdpText(remote);
            int rate = sdp::clockRateOf(formats.front().codec);
            if (auto te = telephoneEvent(theirs, rate))
                text = sdp::withTelephoneEvent(text, *te, rate);
        }
        if (remote)
            gst_webrtc_session_description_free(remote);
    } else {
        if (wide)
            text = sdp::withTelephoneEvent(text, kTelephoneEventPt, 48000);
        if (narrow)
            text = sdp::withTelephoneEvent(text, kTelephoneEvent8kPt, 8000);
    }
    if (ssrc)
        text = sdp::withSsrc(text, *ssrc, cname());
    // A new transport's offer (an ICE restart) names its sections afresh;
    // the far side knows them by the mids agreed.
    if (offer && !agreed_.empty())
        text = sdp::withMids(text, agreed_);
    // The running association keeps its roles, and a transport made anew
    // states its own certificate.
    text = dtls_.stated(std::move(text));
    // Every description of ours carries our own origin, one version up
    // (RFC 3264 8); webrtcbin copies the offerer's into its answers and
    // starts anew with each transport.
    if (originId_.empty())
        originId_ = std::to_string(((std::uint64_t(g_random_int()) << 32) | g_random_int()) & 0x7fffffffffffffffULL);
    else
        ++originVersion_;
    text = sdp::withOrigin(text, originId_, originVersion_);
    co_await setDescription(true, desc->type, text);
    if (offer) {
        offered_ = sdp::mediaSections(text);
    } else {
        agreed_ = sdp::mediaSections(text);
        offered_.clear();
        dtls_.settle(sdp::dtlsSetup(text), true);
    }
}

Task<void> WebrtcTransport::makeOffer(std::optional<unsigned> ssrc) { return create(true, ssrc); }
Task<void> WebrtcTransport::makeAnswer(std::optional<unsigned> ssrc) { return create(false, ssrc); }

std::optional<std::string> WebrtcTransport::whyRefused(bool offer, const std::string& text) const
{
    if (!offer && offered_.empty())
        return "no offer of ours is open";
    if (auto why = sdp::whySectionsDiffer(sdp::mediaSections(text), offer ? agreed_ : offered_))
        return why;
    if (offer)
        return dtls_.whyRefused(text, !remoteUfrag_.empty() && sdp::iceUfrag(text) == remoteUfrag_);
    return std::nullopt;
}

Task<void> WebrtcTransport::setRemote(bool offer, const std::string& text)
{
    if (auto why = whyRefused(offer, text))
        throw MediaError(std::string(offer ? "The offer" : "The answer") + " does not fit the session: " + *why);
    co_await setDescription(false, offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, text);
    agreedRemote_ = text;
    remoteDirection_ = sdp::audioDirection(text);
    remoteUfrag_ = sdp::iceUfrag(text);
    if (!offer) {
        agreed_ = std::exchange(offered_, {});
        dtls_.settle(sdp::dtlsSetup(text), false);
    }
}

Task<void> WebrtcTransport::withdrawOffer()
{
    co_await bindTo(waits_.lifetime());
    if (offered_.empty())
        co_return;
    offered_.clear();
    // webrtcbin 1.22's own rollback is untested by its authors (it logs so).
    // The far side's last description, given as the answer to our open
    // offer, brings it back to the session agreed: the same transport,
    // codecs and mids, and the DTLS roles as they are (the answer states the
    // far side's). A transport made anew has nothing agreed to go back to.
    if (agreedRemote_.empty())
        co_return;
    std::string answer = dtls_.theirsAgain(agreedRemote_);
    co_await setDescription(false, GST_WEBRTC_SDP_TYPE_ANSWER, answer);
}

bool WebrtcTransport::remoteHolds() const
{
    // The far side does not want our audio: it holds us.
    return !(remoteDirection_ == sdp::Direction::SendRecv || remoteDirection_ == sdp::Direction::RecvOnly);
}

Task<void> WebrtcTransport::waitForCandidates() { return gathering_.wait(); }

std::string WebrtcTransport::localSdp(bool held) const
{
    GstWebRTCSessionDescription* desc = nullptr;
    g_object_get(webrtc_, "local-description", &desc, nullptr);
    if (!desc)
        throw MediaError("No local description");
    std::string out = sdpText(desc);
    GstWebRTCSDPType type = desc->type;
    gst_webrtc_session_description_free(desc);
    out = sdp::withCandidates(out, gathering_.candidates(), gathering_.complete());
    // webrtcbin keeps the direction of the first negotiation; the
    // direction we really state is ours to set.
    sdp::Direction own = config_.receiveOnly ? sdp::Direction::RecvOnly : sdp::Direction::SendRecv;
    if (held)
        own = sdp::held(own);
    if (type == GST_WEBRTC_SDP_TYPE_ANSWER)
        own = sdp::intersect(own, sdp::reversed(remoteDirection_));
    return sdp::withAudioDirection(out, own);
}

void WebrtcTransport::setStunServer(const std::string& url)
{
    servers_.setStunServer(webrtc_, url);
}

Task<std::vector<StatsReport>> WebrtcTransport::stats(std::function<StatsExtras()> extrasOf)
{
    auto call = promiseCall([this](GstPromise* p) { g_signal_emit_by_name(webrtc_, "get-stats", nullptr, p); });
    StructurePtr reply = co_await call;
    if (!reply)
        throw MediaError("No statistics");
    StatsExtras extras = extrasOf();
    extras.iceConnected = ice_ == IceConnectionState::Connected || ice_ == IceConnectionState::Completed;
    extras.jitterBufferLost = meter_.jitterBufferLosses();
    co_return meter_.withPairBytes(statsFromStructure(reply.get(), extras));
}

void WebrtcTransport::disconnect()
{
    if (webrtc_)
        g_signal_handlers_disconnect_by_data(webrtc_, this);
}

} // namespace tvy::webrtc
