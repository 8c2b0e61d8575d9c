#pragma once

// Negotiation and transport of a media session: webrtcbin with its audio
// transceiver, offers and answers, the ICE state and the statistics. Its
// parts: the ICE servers (ice_servers.h), the gathered candidates
// (candidate_gathering.h), the DTLS association (dtls_association.h) and
// the figures webrtcbin leaves out (transport_meter.h). An ICE restart
// makes it anew (webrtcbin has no restart of its own agent).
//
// Main thread only. webrtcbin's signals arrive on its threads and are
// marshalled here through the poster, but for the stream pads: onStreamPad
// runs on the thread that exposes the pad, where it must be linked.

#include "platform/async/completer.h"
#include "platform/async/task.h"
#include "platform/webrtc/candidate_gathering.h"
#include "platform/webrtc/dtls_association.h"
#include "platform/webrtc/gst_stats.h"
#include "platform/webrtc/ice_servers.h"
#include "platform/webrtc/media_session.h"
#include "platform/webrtc/sdp_text.h"
#include "platform/webrtc/transport_meter.h"

#include <cstdint>
#include <functional>
#include <memory>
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

class MainThreadPoster;
class OpenWaits;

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
    std::string cname() const;
    void countTransportBytes();

    // GStreamer's callbacks (its threads).
    friend struct WebrtcTransportSignals;

    GstElement* pipeline_;
    const MediaSessionConfig& config_;
    const MainThreadPoster& poster_;
    OpenWaits& waits_;

    GstElement* webrtc_ = nullptr;
    GstPad* sendPad_ = nullptr;
    // The session as the far side knows it, across transports: the
    // m-sections agreed and those of our open offer, and the origin of our
    // descriptions (one session id, the version one up with each).
    std::vector<sdp::MediaSection> agreed_, offered_;
    std::string originId_;
    std::uint64_t originVersion_ = 0;
    // The far side's description applied last on this transport: once we
    // answered it, or as its answer, the one the session agreed on.
    std::string agreedRemote_;
    bool restartPending_ = false;
    std::string remoteUfrag_;
    sdp::Direction remoteDirection_ = sdp::Direction::SendRecv;
    IceConnectionState ice_ = IceConnectionState::New;

    IceServers servers_;
    CandidateGathering gathering_;
    DtlsAssociation dtls_;
    TransportMeter meter_;
};

} // namespace tvy::webrtc
