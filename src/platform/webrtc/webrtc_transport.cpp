#define GST_USE_UNSTABLE_API

#include "platform/webrtc/webrtc_transport.h"

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/webrtc/gst_element.h"
#include "platform/webrtc/jitter_start.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/open_waits.h"
#include "platform/webrtc/sent_media.h"
#include "platform/webrtc/turn_tls_bridge.h"

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace tvy::webrtc {

// A DTLS certificate with its key (PEM), and the fingerprint a description
// states for it ("sha-256 AB:...").
struct DtlsCertificate {
    std::string pem;
    std::string fingerprint;
};

namespace {

constexpr int kTelephoneEventPt = 101;   // at 48000 Hz, beside Opus
constexpr int kTelephoneEvent8kPt = 126; // at 8000 Hz, beside PCMU and PCMA
// In relay-only mode an offer or answer without a relayed candidate is of no
// use: it waits past the gathering time-out for the first one (a relay over
// TLS takes a TCP and a TLS handshake more), up to this long.
constexpr std::chrono::milliseconds kRelayWaitLimit{10000};
// webrtcbin 1.22 can report gathering complete before it hands over the
// last candidate: a description still short of the candidates wanted then
// waits this long more for it.
constexpr std::chrono::milliseconds kLateCandidateLimit{1000};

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

std::string stunUri(const std::string& url)
{
    std::string rest = url.substr(url.find(':') + 1);
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    return "stun://" + rest;
}

// The turn URL form webrtcbin reads: turn(s)://user:password@host:port[?transport=...].
std::string turnUri(const IceServer& s)
{
    std::string url = s.url;
    bool secure = url.rfind("turns:", 0) == 0;
    std::string rest = url.substr(url.find(':') + 1);
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    auto escape = [](const std::string& v) {
        gchar* e = g_uri_escape_string(v.c_str(), nullptr, FALSE);
        std::string out = e;
        g_free(e);
        return out;
    };
    return std::string(secure ? "turns://" : "turn://") + escape(s.username) + ":" + escape(s.credential) + "@" + rest;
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

// Whether this machine has a usable address besides loopback (ICE leaves
// loopback out unless told otherwise).
bool hasNonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return true;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        found = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

// A self-signed DTLS certificate with its key (ECDSA P-256, as browsers
// make theirs); empty when OpenSSL fails.
DtlsCertificate freshCertificate()
{
    DtlsCertificate out;
    EVP_PKEY* key = EVP_EC_gen("prime256v1");
    X509* cert = X509_new();
    BIO* bio = BIO_new(BIO_s_mem());
    unsigned char serial[8];
    if (key && cert && bio && RAND_bytes(serial, sizeof serial) == 1) {
        std::uint64_t n = 0;
        for (unsigned char b : serial)
            n = (n << 8) | b;
        X509_set_version(cert, 2);
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), n >> 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -86400);
        X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("telvoy"), -1, -1,
                                   0);
        X509_set_issuer_name(cert, name);
        if (X509_sign(cert, key, EVP_sha256()) > 0 && PEM_write_bio_X509(bio, cert) == 1 &&
            PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
            char* data = nullptr;
            long size = BIO_get_mem_data(bio, &data);
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (data && size > 0 && X509_digest(cert, EVP_sha256(), md, &length) == 1) {
                out.pem.assign(data, static_cast<std::size_t>(size));
                static const char* hex = "0123456789ABCDEF";
                out.fingerprint = "sha-256 ";
                for (unsigned int i = 0; i < length; ++i) {
                    if (i)
                        out.fingerprint += ':';
                    out.fingerprint += hex[md[i] >> 4];
                    out.fingerprint += hex[md[i] & 15];
                }
            }
        }
    }
    BIO_free(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// Gives the DTLS decoders in `element` (a bin webrtcbin adds for a new
// transport) the certificate `pem`, before anything reads it.
void giveCertificate(GstElement* element, const std::string& pem)
{
    auto isDecoder = [](GstElement* e) {
        GstElementFactory* f = gst_element_get_factory(e);
        return f && g_strcmp0(GST_OBJECT_NAME(f), "dtlssrtpdec") == 0;
    };
    if (isDecoder(element))
        g_object_set(element, "pem", pem.c_str(), nullptr);
    if (!GST_IS_BIN(element))
        return;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(element));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* e = GST_ELEMENT(g_value_get_object(&item));
        if (isDecoder(e))
            g_object_set(e, "pem", pem.c_str(), nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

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

struct WebrtcTransportSignals {
    static void onIceCandidate(GstElement* from, guint mline, gchar* candidate, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        std::string c = candidate ? candidate : "";
        d->poster_.post([d, from, mline, c] {
            if (from != d->webrtc_ || c.empty())
                return;
            d->candidates_.emplace_back(mline, c);
            if (d->enoughCandidates())
                d->releaseGatherWaiters();
        });
    }

    static void onIceState(GstElement* webrtc, GParamSpec*, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        GstWebRTCICEConnectionState s{};
        g_object_get(webrtc, "ice-connection-state", &s, nullptr);
        IceConnectionState mapped = mapIce(s);
        d->transportUp_ = mapped == IceConnectionState::Connected || mapped == IceConnectionState::Completed;
        d->poster_.post([d, webrtc, mapped] {
            if (webrtc != d->webrtc_ || d->ice_ == mapped)
                return;
            d->ice_ = mapped;
            if (mapped == IceConnectionState::Checking || d->transportUp_)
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
            d->gatheringComplete_ = complete;
            if (complete)
                d->releaseGatherWaiters();
        });
    }

    static void onPadAdded(GstElement*, GstPad* pad, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        if (d->onStreamPad)
            d->onStreamPad(pad);
    }

    // webrtcbin adds the bins of a new DTLS transport (on its own thread,
    // before they start): ours has its own certificate.
    static void onElementAdded(GstBin*, GstElement* element, gpointer ud)
    {
        giveCertificate(element, (*static_cast<std::shared_ptr<const DtlsCertificate>*>(ud))->pem);
    }

    static void onNewJitterBuffer(GstElement*, GstElement* jitterBuffer, guint, guint ssrc, gpointer ud)
    {
        auto* d = static_cast<WebrtcTransport*>(ud);
        startAtFirstPacket(jitterBuffer);
        // webrtcbin reads a jitter buffer's loss count only for a sender the
        // far side named with a=ssrc; not every peer does, so we keep our own.
        std::lock_guard lock(d->jitterBufferLock_);
        GstElement*& slot = d->jitterBuffers_[ssrc];
        if (slot)
            gst_object_unref(slot);
        slot = GST_ELEMENT(gst_object_ref(jitterBuffer));
    }
};

WebrtcTransport::WebrtcTransport(GstElement* pipeline, const MediaSessionConfig& config,
                                 const MainThreadPoster& poster, OpenWaits& waits)
    : pipeline_(pipeline), config_(config), poster_(poster), waits_(waits), sent_(std::make_shared<SentMedia>())
{
    for (const auto& s : config_.iceServers)
        if (s.url.rfind("stun:", 0) == 0) {
            stunServer_ = stunUri(s.url);
            break;
        }
}

WebrtcTransport::~WebrtcTransport()
{
    dropJitterBuffers();
    if (countedPad_)
        gst_object_unref(countedPad_);
    if (sendPad_)
        gst_object_unref(sendPad_);
}

bool WebrtcTransport::hasTurnServers() const
{
    return std::any_of(config_.iceServers.begin(), config_.iceServers.end(), [](const IceServer& s) {
        return s.url.rfind("turn:", 0) == 0 || s.url.rfind("turns:", 0) == 0;
    });
}

void WebrtcTransport::build()
{
    webrtc_ = makeElement("webrtcbin");
    g_object_set(webrtc_, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 60u, nullptr);
    g_object_set(webrtc_, "ice-transport-policy",
                 config_.iceTransportPolicy == IceTransportPolicy::Relay ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY
                                                                         : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL,
                 nullptr);
    if (!stunServer_.empty())
        g_object_set(webrtc_, "stun-server", stunServer_.c_str(), nullptr);
    for (const auto& s : config_.iceServers) {
        std::string uri;
        if (s.url.rfind("turn:", 0) == 0) {
            uri = turnUri(s);
        } else if (s.url.rfind("turns:", 0) == 0) {
            std::string host;
            int port = 0;
            if (!parseTurnsUrl(s.url, host, port))
                continue;
            auto& bridge = tlsBridges_[s.url];
            if (!bridge)
                bridge = std::make_unique<TurnTlsBridge>(host, port, config_.tlsCaFile);
            if (!bridge->port())
                continue;
            uri = turnUri({"turn:127.0.0.1:" + std::to_string(bridge->port()) + "?transport=tcp", s.username,
                           s.credential});
        }
        if (!uri.empty()) {
            gboolean ok = FALSE;
            g_signal_emit_by_name(webrtc_, "add-turn-server", uri.c_str(), &ok);
        }
    }
    gst_bin_add(GST_BIN(pipeline_), webrtc_);
    tune();
    if (!hasNonLoopbackAddress()) {
        // Offline (or in a sandbox): host candidates on loopback still
        // connect sessions of this machine, like the microphone test.
        GObject* ice = nullptr;
        g_object_get(webrtc_, "ice-agent", &ice, nullptr);
        if (ice) {
            gboolean ok = FALSE;
            g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &ok);
            g_object_unref(ice);
        }
    }

    g_signal_connect(webrtc_, "on-ice-candidate", G_CALLBACK(&WebrtcTransportSignals::onIceCandidate), this);
    g_signal_connect(webrtc_, "notify::ice-connection-state", G_CALLBACK(&WebrtcTransportSignals::onIceState), this);
    g_signal_connect(webrtc_, "notify::ice-gathering-state", G_CALLBACK(&WebrtcTransportSignals::onGatheringState),
                     this);
    g_signal_connect(webrtc_, "pad-added", G_CALLBACK(&WebrtcTransportSignals::onPadAdded), this);
    if (certificate_) {
        using Held = std::shared_ptr<const DtlsCertificate>;
        g_signal_connect_data(webrtc_, "element-added", G_CALLBACK(&WebrtcTransportSignals::onElementAdded),
                              new Held(certificate_), [](gpointer p, GClosure*) { delete static_cast<Held*>(p); },
                              GConnectFlags(0));
    }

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

// Call set-up speed: ICE checks paced at 5 ms, the lowest pace allowed,
// instead of 20 (one bundled component has few pairs to check), no
// UPnP port mapping (it holds candidate gathering for 200 ms and a
// relay covers what it would open), and a jitter buffer that lets the
// first packet through at once instead of after its whole latency; the
// sinks still play every buffer at its time plus the pipeline latency.
void WebrtcTransport::tune()
{
    GObject* ice = nullptr;
    g_object_get(webrtc_, "ice-agent", &ice, nullptr);
    if (ice) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent")) {
            GObject* agent = nullptr;
            g_object_get(ice, "agent", &agent, nullptr);
            if (agent) {
                g_object_set(agent, "stun-pacing-timer", 5u, "upnp", FALSE, nullptr);
                g_object_unref(agent);
            }
        }
        g_object_unref(ice);
    }
    if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin")) {
        g_signal_connect(rtpbin, "new-jitterbuffer", G_CALLBACK(&WebrtcTransportSignals::onNewJitterBuffer), this);
        gst_object_unref(rtpbin);
    }
}

void WebrtcTransport::takeDown()
{
    if (countedPad_) {
        gst_object_unref(countedPad_);
        countedPad_ = nullptr;
    }
    transportUp_ = false;
    g_signal_handlers_disconnect_by_data(webrtc_, this);
    if (sendPad_) {
        gst_element_release_request_pad(webrtc_, sendPad_);
        gst_object_unref(sendPad_);
        sendPad_ = nullptr;
    }
    gst_element_set_state(webrtc_, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_), webrtc_);
    dropJitterBuffers();
    candidates_.clear();
    gatheringComplete_ = false;
    pairId_.clear();
    pairBaseline_ = 0;
    // The old transport's sink may still count into the old counter.
    sent_ = std::make_shared<SentMedia>();
    sentCounted_ = false;
    remoteUfrag_.clear();
    agreedRemote_.clear();
    // A new transport brings a new DTLS association; the m-sections and
    // our origin stay the session's. The far side (a browser) keeps its
    // association while our fingerprint stays: a new one tells it to start
    // anew.
    dtlsClient_.reset();
    offered_.clear();
    auto fresh = freshCertificate();
    certificate_ = fresh.pem.empty() ? nullptr : std::make_shared<const DtlsCertificate>(std::move(fresh));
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

// Packets lost per received SSRC, as each jitter buffer counts them.
std::map<unsigned, std::uint64_t> WebrtcTransport::jitterBufferLosses()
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

void WebrtcTransport::dropJitterBuffers()
{
    std::lock_guard lock(jitterBufferLock_);
    for (auto& [ssrc, jb] : jitterBuffers_)
        gst_object_unref(jb);
    jitterBuffers_.clear();
}

// An offer or answer needs a host candidate (unless relay-only) and, with
// TURN servers, a relayed one; a server that does not answer is not
// waited for once those are in.
bool WebrtcTransport::enoughCandidates() const
{
    bool host = false, relay = false;
    for (const auto& [mline, c] : candidates_) {
        host |= c.find(" typ host") != std::string::npos;
        relay |= c.find(" typ relay") != std::string::npos;
    }
    if (config_.iceTransportPolicy == IceTransportPolicy::Relay)
        return relay;
    return host && (relay || !hasTurnServers());
}

void WebrtcTransport::releaseGatherWaiters()
{
    auto waiters = std::move(gatherWaiters_);
    gatherWaiters_.clear();
    for (auto& w : waiters)
        w.complete(true);
}

// Counts the media the ICE transport's socket really sends: from its
// first checks on, so the first SRTP packet is counted.
void WebrtcTransport::countTransportBytes()
{
    if (sentCounted_ || countedPad_ || !webrtc_)
        return;
    GstWebRTCRTPTransceiver* trans = transceiver();
    if (!trans)
        return;
    GstWebRTCRTPSender* sender = nullptr;
    g_object_get(trans, "sender", &sender, nullptr);
    gst_object_unref(trans);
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
    // The running association keeps its roles (RFC 5763 5, RFC 8842), so
    // our offers and answers state the role we have: webrtcbin answers every
    // "actpass" with "active", and offers the role it answered last.
    if (dtlsClient_)
        text = sdp::withDtlsSetup(text, *dtlsClient_ ? sdp::Setup::Active : sdp::Setup::Passive);
    // webrtcbin reads a certificate given to it with its key as one, and
    // states the digest of both: ours is the certificate's.
    if (certificate_)
        text = sdp::withFingerprint(text, certificate_->fingerprint);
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
        settleDtlsRole(sdp::dtlsSetup(text), true);
    }
}

void WebrtcTransport::settleDtlsRole(sdp::Setup setup, bool ours)
{
    if (setup == sdp::Setup::Active)
        dtlsClient_ = ours;
    else if (setup == sdp::Setup::Passive)
        dtlsClient_ = !ours;
    else
        dtlsClient_.reset();
}

Task<void> WebrtcTransport::makeOffer(std::optional<unsigned> ssrc) { return create(true, ssrc); }
Task<void> WebrtcTransport::makeAnswer(std::optional<unsigned> ssrc) { return create(false, ssrc); }

std::optional<std::string> WebrtcTransport::whyRefused(bool offer, const std::string& text) const
{
    if (!offer && offered_.empty())
        return "no offer of ours is open";
    if (auto why = sdp::whySectionsDiffer(sdp::mediaSections(text), offer ? agreed_ : offered_))
        return why;
    if (offer && dtlsClient_ && !remoteUfrag_.empty() && sdp::iceUfrag(text) == remoteUfrag_) {
        // Only a new association (which comes with an ICE restart here) may
        // turn the roles round.
        sdp::Setup theirs = sdp::dtlsSetup(text);
        if ((theirs == sdp::Setup::Active && *dtlsClient_) || (theirs == sdp::Setup::Passive && !*dtlsClient_))
            return "the offer turns the DTLS roles of the running association round";
    }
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
        settleDtlsRole(sdp::dtlsSetup(text), false);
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
    std::string answer = agreedRemote_;
    if (dtlsClient_)
        answer = sdp::withDtlsSetup(answer, *dtlsClient_ ? sdp::Setup::Passive : sdp::Setup::Active);
    co_await setDescription(false, GST_WEBRTC_SDP_TYPE_ANSWER, answer);
}

bool WebrtcTransport::remoteHolds() const
{
    // The far side does not want our audio: it holds us.
    return !(remoteDirection_ == sdp::Direction::SendRecv || remoteDirection_ == sdp::Direction::RecvOnly);
}

// Resumes when the candidates are enough or gathering ended (true), or
// after `limit` (false).
Task<bool> WebrtcTransport::gatherNews(std::chrono::milliseconds limit)
{
    Completer<bool> p;
    gatherWaiters_.push_back(p);
    Timer timer;
    timer.startSingleShot(limit, [p]() mutable { p.complete(false); });
    auto done = waits_.add(p);
    co_return co_await p;
}

Task<void> WebrtcTransport::waitForCandidates()
{
    if (enoughCandidates())
        co_return;
    // Released by the candidates wanted or by the end of gathering.
    bool complete = gatheringComplete_ || co_await gatherNews(config_.iceGatheringTimeout);
    if (enoughCandidates())
        co_return;
    if (!complete && config_.iceTransportPolicy == IceTransportPolicy::Relay) {
        // Relay-only and the time-out passed without a relayed candidate:
        // the description would be useless; wait on (bounded) for a late
        // one, such as a relay over TLS.
        complete = co_await gatherNews(kRelayWaitLimit);
        if (enoughCandidates())
            co_return;
    }
    // webrtcbin may say gathering is done just before it hands over the last
    // candidate (the relayed one, whose allocation ends the gathering): a
    // description sent without it gets no checks through our relay, and
    // with a relay-only far side none at all.
    if (complete)
        co_await gatherNews(kLateCandidateLimit);
}

std::string WebrtcTransport::localSdp(bool held) const
{
    GstWebRTCSessionDescription* desc = nullptr;
    g_object_get(webrtc_, "local-description", &desc, nullptr);
    if (!desc)
        throw MediaError("No local description");
    std::string out = sdpText(desc);
    GstWebRTCSDPType type = desc->type;
    gst_webrtc_session_description_free(desc);
    out = sdp::withCandidates(out, candidates_, gatheringComplete_);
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
    stunServer_ = url.empty() ? std::string() : stunUri(url);
    if (webrtc_)
        g_object_set(webrtc_, "stun-server", stunServer_.empty() ? nullptr : stunServer_.c_str(), nullptr);
}

Task<std::vector<StatsReport>> WebrtcTransport::stats(std::function<StatsExtras()> extrasOf)
{
    auto call = promiseCall([this](GstPromise* p) { g_signal_emit_by_name(webrtc_, "get-stats", nullptr, p); });
    StructurePtr reply = co_await call;
    if (!reply)
        throw MediaError("No statistics");
    StatsExtras extras = extrasOf();
    extras.iceConnected = ice_ == IceConnectionState::Connected || ice_ == IceConnectionState::Completed;
    extras.jitterBufferLost = jitterBufferLosses();
    // The selected pair's bytes: the media that really left since it was
    // selected (a new pair starts from zero).
    auto reports = statsFromStructure(reply.get(), extras);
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
    co_return withPairBytesSent(std::move(reports), total - pairBaseline_);
}

void WebrtcTransport::disconnect()
{
    if (webrtc_)
        g_signal_handlers_disconnect_by_data(webrtc_, this);
}

} // namespace tvy::webrtc
