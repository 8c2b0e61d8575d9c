/*
 * Connects a SIP call to a WebRTC media session. webRtcMediaFactory returns a function that merges
 * a call's options into the base configuration, takes the STUN URLs out of it and wraps the new
 * session in a handler. A remote offer is held by setRemoteDescription until createAnswer passes
 * it on, while a remote answer goes to the session directly. The first offer or answer waits for
 * the STUN choice, which has to reach the session before it gathers candidates. The session object
 * stays after close(), so several methods check isClosed() first.
 */
#include "services/sip/webrtc_media_handler.h"

#include "base/app_logs.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/sdp_text.h"

#include <algorithm>
#include <stdexcept>

namespace tvy {

namespace {
constexpr const char* kWebrtcMediaHandlerTag = "WebRtcMediaHandler";

// Each URL becomes a server of its own with the entry's credentials repeated, so {"urls":
// ["turn:a:1", "turn:b:2"], "username": "u"} adds two servers for "u". Entries that are not
// objects are skipped.
void addServer(std::vector<webrtc::IceServer>& out, const nlohmann::ordered_json& entry)
{
    if (!entry.is_object())
        return;
    std::vector<std::string> urls;
    for (const char* key : {"urls", "url"}) {
        auto it = entry.find(key);
        if (it == entry.end())
            continue;
        if (it->is_string())
            urls.push_back(it->get<std::string>());
        else if (it->is_array())
            for (const auto& u : *it)
                if (u.is_string())
                    urls.push_back(u.get<std::string>());
    }
    // value() gives the empty default only for a missing key; a value that is not a string makes
    // it throw.
    std::string user = entry.value("username", std::string());
    std::string credential = entry.value("credential", std::string());
    for (auto& u : urls)
        out.push_back({std::move(u), user, credential});
}
} // namespace

// What the options leave out, or give with the wrong type, keeps its value from base.
webrtc::MediaSessionConfig mediaSessionConfig(const nlohmann::ordered_json& options, webrtc::MediaSessionConfig base)
{
    if (!options.is_object())
        return base;
    if (auto pc = options.find("pcConfig"); pc != options.end() && pc->is_object()) {
        if (auto servers = pc->find("iceServers"); servers != pc->end() && servers->is_array()) {
            // A list in the options replaces the base list instead of adding to it, so an empty
            // array leaves no servers.
            base.iceServers.clear();
            for (const auto& s : *servers)
                addServer(base.iceServers, s);
        }
        // Only the exact text "relay" restricts the transport; any other text means All.
        if (auto policy = pc->find("iceTransportPolicy"); policy != pc->end() && policy->is_string())
            base.iceTransportPolicy =
                policy->get<std::string>() == "relay" ? webrtc::IceTransportPolicy::Relay : webrtc::IceTransportPolicy::All;
    }
    // Only whole numbers count: 1500 gives 1500 ms, while 1.5 or "1500" leaves the base value.
    if (auto t = options.find("iceGatheringTimeout"); t != options.end() && t->is_number_integer())
        base.iceGatheringTimeout = std::chrono::milliseconds(t->get<std::int64_t>());
    if (auto mc = options.find("mediaConstraints"); mc != options.end() && mc->is_object()) {
        // Without an audio object the three base flags stay as they are; with an empty one all
        // three are switched on.
        auto audio = mc->find("audio");
        if (audio != mc->end() && audio->is_object()) {
            // Each flag on unless the constraints turn it off, as a browser's.
            auto flag = [&](const char* name) {
                auto f = audio->find(name);
                return f == audio->end() || !f->is_boolean() || f->get<bool>();
            };
            base.audioProcessing.echoCancellation = flag("echoCancellation");
            base.audioProcessing.noiseSuppression = flag("noiseSuppression");
            base.audioProcessing.autoGainControl = flag("autoGainControl");
            // The last "sourceId" in the array wins, and a "deviceId" beside it overrides them
            // all: "optional" with "a" and a "deviceId" of "b" opens "b".
            if (auto opt = audio->find("optional"); opt != audio->end() && opt->is_array())
                for (const auto& o : *opt)
                    if (o.is_object() && o.contains("sourceId") && o["sourceId"].is_string())
                        base.inputDeviceId = o["sourceId"].get<std::string>();
            if (auto dev = audio->find("deviceId"); dev != audio->end() && dev->is_string())
                base.inputDeviceId = dev->get<std::string>();
        }
    }
    return base;
}

std::optional<std::string> whyOfferIsUnanswerable(const std::string& offerSdp)
{
    return webrtc::sdp::whyUnanswerable(offerSdp);
}

namespace {
// Order is kept because StunChoice prefers the earlier of the servers known to answer. "stuns:"
// URLs do not match the prefix, so they stay in the session's own list.
std::vector<std::string> stunUrlsOf(const webrtc::MediaSessionConfig& c)
{
    std::vector<std::string> out;
    for (const auto& s : c.iceServers)
        if (s.url.rfind("stun:", 0) == 0 && std::find(out.begin(), out.end(), s.url) == out.end())
            out.push_back(s.url);
    return out;
}
} // namespace

// The session must not be null, as it is used at once. stunChoice is not owned and must outlive
// the handler; when it is null, no STUN server is chosen.
WebRtcMediaHandler::WebRtcMediaHandler(std::unique_ptr<webrtc::MediaSession> session, std::vector<std::string> stunUrls,
                                       sipconfig::StunChoice* stunChoice)
    : session_(std::move(session)), stunUrls_(std::move(stunUrls)), stunChoice_(stunChoice)
{
    // The first decoded audio of the far side: before the answer, early media.
    session_->onRemoteAudio = [this] {
        log.d(kWebrtcMediaHandlerTag, "media session: the far side's audio arrives");
        // Looked up when the audio arrives, so the callback can be set after construction.
        if (onRemoteMedia)
            onRemoteMedia();
    };
    // A call that connects and stays silent is told apart in the log by
    // its ICE transport: checks that never succeed, or a path that failed.
    session_->onIceConnectionState = [](webrtc::IceConnectionState s) {
        log.d(kWebrtcMediaHandlerTag, std::string("media session: ICE ") + webrtc::toString(s));
    };
}

Task<void> WebRtcMediaHandler::chooseStunServer()
{
    if (stunChosen_ || !stunChoice_ || stunUrls_.empty())
        co_return;
    // Set before the wait, so a later offer or answer does not choose again; an ICE restart after
    // either keeps the earlier choice.
    stunChosen_ = true;
    auto chosen = co_await stunChoice_->choose(stunUrls_);
    // The call may have been closed while the probes were running.
    if (!session_->isClosed())
        session_->setStunServer(chosen.value_or(""));
}

bool WebRtcMediaHandler::canRestartIce() const
{
    return session_ && !session_->isClosed();
}

// Callers should ask canRestartIce() first, since a closed session is not checked for here.
Task<std::string> WebRtcMediaHandler::createIceRestartOffer()
{
    // A new transport with fresh credentials and candidates; the offer made
    // next carries them.
    session_->restartIce();
    co_return co_await createOffer();
}

WebRtcMediaHandler::~WebRtcMediaHandler()
{
    if (session_ && !session_->isClosed())
        session_->close();
}

Task<std::string> WebRtcMediaHandler::createOffer()
{
    co_await chooseStunServer();
    co_return co_await session_->createOffer();
}

Task<std::string> WebRtcMediaHandler::createAnswer()
{
    if (pendingOffer_.empty())
        throw webrtc::MediaError("createAnswer: no remote offer");
    // Taken before the first wait, so an offer that arrives during the STUN choice is kept for the
    // next answer. An offer can be answered once: a second call throws until another offer comes.
    std::string offer = std::move(pendingOffer_);
    // A moved-from string has unspecified content, and the test above relies on it being empty.
    pendingOffer_.clear();
    co_await chooseStunServer();
    co_return co_await session_->createAnswer(std::move(offer));
}

Task<void> WebRtcMediaHandler::setRemoteDescription(sip::SdpType type, std::string sdp)
{
    // A newer offer replaces one still waiting. The session learns of an offer only in
    // createAnswer, and any type other than Offer is applied as the answer.
    if (type == sip::SdpType::Offer) {
        pendingOffer_ = std::move(sdp);
        co_return;
    }
    co_await session_->setRemoteAnswer(std::move(sdp));
}

Task<void> WebRtcMediaHandler::withdrawOffer()
{
    co_await session_->withdrawOffer();
}

void WebRtcMediaHandler::setHold(bool held)
{
    session_->setHold(held);
}

void WebRtcMediaHandler::setMuted(bool muted)
{
    session_->setMuted(muted);
}

bool WebRtcMediaHandler::sendDtmf(const std::string& tones)
{
    // False tells the caller that no tones were queued because the session cannot take them now.
    if (!session_->canInsertDtmf())
        return false;
    return session_->insertDtmf(tones);
}

// True means the setting reached an open session, not that audio is arriving.
bool WebRtcMediaHandler::setInboundAudioEnabled(bool enabled)
{
    if (!session_ || session_->isClosed())
        return false;
    session_->setReceiveTrackEnabled(enabled);
    return true;
}

// Switches the send track off and on again, so it ends up enabled whatever its state was before.
bool WebRtcMediaHandler::restartOutboundAudio()
{
    if (!session_ || session_->isClosed())
        return false;
    session_->setSendTrackEnabled(false);
    session_->setSendTrackEnabled(true);
    return true;
}

// A repeated call does nothing, and the destructor closes the session only when this was not
// called.
void WebRtcMediaHandler::close()
{
    if (!session_->isClosed())
        session_->close();
}

sip::MediaHandlerFactory webRtcMediaFactory(MediaSessionMaker maker, webrtc::MediaSessionConfig base,
                                            sipconfig::StunChoice* stunChoice)
{
    // The engine is looked up when a call needs a session, not when the factory is built.
    if (!maker)
        maker = [](webrtc::MediaSessionConfig c) { return webrtc::Engine::instance().createSession(std::move(c)); };
    if (!stunChoice)
        stunChoice = &sipconfig::stunChoice();
    // The returned function keeps the raw stunChoice pointer, so a choice passed in must outlive
    // the function and the handlers it makes.
    return [maker = std::move(maker), base = std::move(base), stunChoice](const sip::CallOptions& options)
               -> std::unique_ptr<sip::MediaHandler> {
        // base is copied for each call, so one call's options do not carry over to the next.
        auto config = mediaSessionConfig(options.mediaOptions, base);
        // The session starts without STUN; the handler gives it the one
        // that answers before gathering starts.
        auto stun = stunUrlsOf(config);
        // Has to come after stunUrlsOf, which reads the same list; the TURN servers stay.
        std::erase_if(config.iceServers, [](const webrtc::IceServer& s) { return s.url.rfind("stun:", 0) == 0; });
        auto session = maker(std::move(config));
        if (!session) {
            log.w(kWebrtcMediaHandlerTag, "media session could not be created");
            return nullptr;
        }
        // Logs what the session reports, not the flag the options asked for.
        log.d(kWebrtcMediaHandlerTag, std::string("media session: echo canceller ") + (session->cancelsEcho() ? "on" : "off"));
        return std::make_unique<WebRtcMediaHandler>(std::move(session), std::move(stun), stunChoice);
    };
}

} // namespace tvy
