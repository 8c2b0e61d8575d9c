#include "services/sip/webrtc_media_handler.h"

#include "base/app_logs.h"
#include "platform/webrtc/engine.h"

#include <stdexcept>

namespace tvy {

namespace {
constexpr const char* kTag = "WebRtcMediaHandler";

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
    std::string user = entry.value("username", std::string());
    std::string credential = entry.value("credential", std::string());
    for (auto& u : urls)
        out.push_back({std::move(u), user, credential});
}
} // namespace

webrtc::MediaSessionConfig mediaSessionConfig(const nlohmann::ordered_json& options, webrtc::MediaSessionConfig base)
{
    if (!options.is_object())
        return base;
    if (auto pc = options.find("pcConfig"); pc != options.end() && pc->is_object()) {
        if (auto servers = pc->find("iceServers"); servers != pc->end() && servers->is_array()) {
            base.iceServers.clear();
            for (const auto& s : *servers)
                addServer(base.iceServers, s);
        }
        if (auto policy = pc->find("iceTransportPolicy"); policy != pc->end() && policy->is_string())
            base.iceTransportPolicy =
                policy->get<std::string>() == "relay" ? webrtc::IceTransportPolicy::Relay : webrtc::IceTransportPolicy::All;
    }
    if (auto t = options.find("iceGatheringTimeout"); t != options.end() && t->is_number_integer())
        base.iceGatheringTimeout = std::chrono::milliseconds(t->get<std::int64_t>());
    if (auto mc = options.find("mediaConstraints"); mc != options.end() && mc->is_object()) {
        auto audio = mc->find("audio");
        if (audio != mc->end() && audio->is_object()) {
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

WebRtcMediaHandler::WebRtcMediaHandler(std::unique_ptr<webrtc::MediaSession> session) : session_(std::move(session)) {}

WebRtcMediaHandler::~WebRtcMediaHandler()
{
    if (session_ && !session_->isClosed())
        session_->close();
}

Task<std::string> WebRtcMediaHandler::createOffer()
{
    co_return co_await session_->createOffer();
}

Task<std::string> WebRtcMediaHandler::createAnswer()
{
    if (pendingOffer_.empty())
        throw webrtc::MediaError("createAnswer: no remote offer");
    std::string offer = std::move(pendingOffer_);
    pendingOffer_.clear();
    co_return co_await session_->createAnswer(std::move(offer));
}

Task<void> WebRtcMediaHandler::setRemoteDescription(sip::SdpType type, std::string sdp)
{
    if (type == sip::SdpType::Offer) {
        pendingOffer_ = std::move(sdp);
        co_return;
    }
    co_await session_->setRemoteAnswer(std::move(sdp));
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
    if (!session_->canInsertDtmf())
        return false;
    return session_->insertDtmf(tones);
}

void WebRtcMediaHandler::close()
{
    if (!session_->isClosed())
        session_->close();
}

sip::MediaHandlerFactory webRtcMediaFactory(MediaSessionMaker maker, webrtc::MediaSessionConfig base)
{
    if (!maker)
        maker = [](webrtc::MediaSessionConfig c) { return webrtc::Engine::instance().createSession(std::move(c)); };
    return [maker = std::move(maker), base = std::move(base)](const sip::CallOptions& options)
               -> std::unique_ptr<sip::MediaHandler> {
        auto session = maker(mediaSessionConfig(options.mediaOptions, base));
        if (!session) {
            log.w(kTag, "media session could not be created");
            return nullptr;
        }
        return std::make_unique<WebRtcMediaHandler>(std::move(session));
    };
}

} // namespace tvy
