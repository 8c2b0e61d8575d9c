#pragma once

// Negotiation and transport of a media session: webrtcbin with its ICE
// servers (TURN over TLS through a loopback bridge), its audio transceiver,
// offers and answers, the gathered candidates, the ICE state, DTLS, and the
// statistics with the bytes that really left. An ICE restart makes it anew
// (webrtcbin has no restart of its own agent).
//
// Main thread only. webrtcbin's signals arrive on its threads and are
// marshalled here through the poster, but for the stream pads: onStreamPad
// runs on the thread that exposes the pad, where it must be linked.

#include "platform/async/completer.h"
#include "platform/async/task.h"
#include "platform/webrtc/gst_stats.h"
#include "platform/webrtc/media_session.h"
#include "platform/webrtc/sdp_text.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstPromise GstPromise;
typedef struct _GstStructure GstStructure;
typedef struct _GstWebRTCRTPTransceiver GstWebRTCRTPTransceiver;

namespace tvy::webrtc {

struct DtlsCertificate;
class MainThreadPoster;
class OpenWaits;
struct SentMedia;
class TurnTlsBridge;

class WebrtcTransport {
public:
    WebrtcTransport(GstElement* pipeline, const MediaSessionConfig& config, const MainThreadPoster& poster,
                    OpenWaits& waits);
    ~WebrtcTransport();

    // Makes webrtcbin with its ICE servers, its audio transceiver and our
    // hooks (throws MediaError).
    void build();
    // The first half of an ICE restart: the old webrtcbin goes with what it
    // gathered; bringUp() makes the new one and reports the ICE state anew.
    void takeDown();
    void bringUp();

    // The request pad our audio goes to (none when receive-only).
    GstPad* sendPad() const { return sendPad_; }

    // Offers and answers, applied as our local description with
    // telephone-event added and `ssrc` (our sender's, if any) named.
    Task<void> makeOffer(std::optional<unsigned> ssrc);
    Task<void> makeAnswer(std::optional<unsigned> ssrc);
    // Applies the far side's description (throws MediaError on one not valid
    // or refused) and keeps its direction and ICE credentials.
    Task<void> setRemote(bool offer, const std::string& text);
    // Takes back our open offer, which the far side refused: webrtcbin is
    // again in the session last agreed, ready for the far side's next offer
    // (throws MediaError when it cannot).
    Task<void> withdrawOffer();
    // Why the far side's offer or answer does not fit the session, before it
    // reaches webrtcbin (whose assertions end the process on some): an answer
    // has the m-sections of our offer, a later offer those agreed, and an
    // offer for the running association (same ICE credentials) leaves the
    // DTLS roles as they are. Nothing when it fits.
    std::optional<std::string> whyRefused(bool offer, const std::string& text) const;
    // The answer keeps the order and payload types of the offer's codecs.
    void preferCodecsOf(const std::string& offer);
    // Resumes once the candidates an offer or answer needs are in.
    Task<void> waitForCandidates();
    // Our description with the candidates, stating `held` and what the far
    // side lets us do.
    std::string localSdp(bool held) const;

    // The far side's last stated direction, and whether it holds us.
    sdp::Direction remoteDirection() const { return remoteDirection_; }
    bool remoteHolds() const;
    const std::string& remoteUfrag() const { return remoteUfrag_; }

    void setStunServer(const std::string& url);
    void requestRestart() { restartPending_ = true; }
    bool takeRestartRequest() { return std::exchange(restartPending_, false); }

    // webrtcbin's statistics with what it leaves out filled in: `extras`
    // gives the session's own figures once webrtcbin answered.
    Task<std::vector<StatsReport>> stats(std::function<StatsExtras()> extras);
    IceConnectionState iceState() const { return ice_; }

    // No further signal is handled; the ICE state becomes closed.
    void disconnect();
    void markClosed() { ice_ = IceConnectionState::Closed; }

    // The telephone-event payload type at exactly `rate` in `text`.
    static std::optional<int> telephoneEvent(const std::string& text, int rate);

    std::function<void(IceConnectionState)> onIceConnectionState;
    // A stream pad of webrtcbin, on the thread that exposes it.
    std::function<void(GstPad*)> onStreamPad;

private:
    using StructurePtr = std::shared_ptr<GstStructure>;

    void tune();
    void acceptSendersAtOnce();
    GstWebRTCRTPTransceiver* transceiver() const;
    void setCodecPreferences(const std::vector<sdp::AudioFormat>& formats);
    Task<StructurePtr> promiseCall(std::function<void(GstPromise*)> emit);
    Task<void> setDescription(bool local, int type, const std::string& text);
    Task<void> create(bool offer, std::optional<unsigned> ssrc);
    // A negotiation settled the DTLS roles: `setup` as stated in our
    // description (`ours`) or in the far side's.
    void settleDtlsRole(sdp::Setup setup, bool ours);
    std::string cname() const;
    bool hasTurnServers() const;
    bool enoughCandidates() const;
    void releaseGatherWaiters();
    Task<bool> gatherNews(std::chrono::milliseconds limit);
    void countTransportBytes();
    std::map<unsigned, std::uint64_t> jitterBufferLosses();
    void dropJitterBuffers();

    // GStreamer's callbacks (its threads).
    friend struct WebrtcTransportSignals;

    GstElement* pipeline_;
    const MediaSessionConfig& config_;
    const MainThreadPoster& poster_;
    OpenWaits& waits_;

    GstElement* webrtc_ = nullptr;
    GstPad* sendPad_ = nullptr;
    std::string stunServer_; // "stun://host:port" or ""
    // The session as the far side knows it, across transports: the
    // m-sections agreed and those of our open offer, and the origin of our
    // descriptions (one session id, the version one up with each).
    std::vector<sdp::MediaSection> agreed_, offered_;
    std::string originId_;
    std::uint64_t originVersion_ = 0;
    // The far side's description applied last on this transport: once we
    // answered it, or as its answer, the one the session agreed on.
    std::string agreedRemote_;
    // Whether we are the DTLS client of the running association; unknown
    // until a negotiation settles it on this transport.
    std::optional<bool> dtlsClient_;
    // The DTLS certificate of a transport made anew (PEM), so that its new
    // association has a fingerprint of its own; null for the first, which
    // uses the engine's.
    std::shared_ptr<const DtlsCertificate> certificate_;
    // One loopback bridge per TURN server over TLS (see TurnTlsBridge).
    std::map<std::string, std::unique_ptr<TurnTlsBridge>> tlsBridges_;
    bool restartPending_ = false;
    std::string remoteUfrag_;
    sdp::Direction remoteDirection_ = sdp::Direction::SendRecv;

    IceConnectionState ice_ = IceConnectionState::New;
    bool gatheringComplete_ = false;
    std::vector<std::pair<unsigned, std::string>> candidates_;
    std::vector<Completer<bool>> gatherWaiters_;

    // Media bytes that really left through the ICE transport: what the
    // selected pair carries. Counted on the transport's streaming thread.
    std::shared_ptr<SentMedia> sent_;
    std::atomic<bool> transportUp_{false};
    bool sentCounted_ = false;
    GstPad* countedPad_ = nullptr;   // only where the sends cannot be followed
    std::string pairId_;             // the selected pair seen last
    std::uint64_t pairBaseline_ = 0; // the count when it was selected

    // The receiving jitter buffers by SSRC (made on a streaming thread).
    std::mutex jitterBufferLock_;
    std::map<unsigned, GstElement*> jitterBuffers_;
};

} // namespace tvy::webrtc
