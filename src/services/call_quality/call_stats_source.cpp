/*
 * Gives the call-quality monitor two ways to read a call's statistics behind one interface. One
 * wraps a media session directly and can hold an owner alive; the other keeps only a weak link to
 * a SIP session and looks its media up again on every read, so it notices when the call has gone.
 */
#include "services/call_quality/call_stats_source.h"

#include "platform/sip/user_agent.h"
#include "services/sip/webrtc_media_handler.h"

namespace tvy {

namespace {

class MediaSessionSource final : public CallStatsSource {
public:
    MediaSessionSource(webrtc::MediaSession& session, std::shared_ptr<void> owner)
        : session_(session), owner_(std::move(owner))
    {
    }
    Task<std::vector<webrtc::StatsReport>> getStats() override { return session_.getStats(); }
    std::optional<webrtc::IceConnectionState> iceConnectionState() const override
    {
        return session_.iceConnectionState();
    }

private:
    // A plain reference: the session must outlive this source, which `owner_` can ensure.
    webrtc::MediaSession& session_;
    std::shared_ptr<void> owner_;
};

webrtc::MediaSession* mediaOf(const sip::Session& session)
{
    // The cast gives null for a missing handler as well as for one of another type, so both count
    // as no WebRTC media.
    auto* handler = dynamic_cast<WebRtcMediaHandler*>(session.media());
    return handler ? handler->session() : nullptr;
}

class SipSessionSource final : public CallStatsSource {
public:
    explicit SipSessionSource(std::weak_ptr<sip::Session> session) : session_(std::move(session)) {}

    Task<std::vector<webrtc::StatsReport>> getStats() override
    {
        // The SIP session is held only while the read runs.
        auto session = session_.lock();
        webrtc::MediaSession* media = session ? mediaOf(*session) : nullptr;
        if (!media || media->isClosed())
            throw webrtc::MediaError("the call's media is gone");
        // The local shared pointer lives in the coroutine frame, so the SIP session cannot be
        // destroyed while this read is suspended.
        co_return co_await media->getStats();
    }
    std::optional<webrtc::IceConnectionState> iceConnectionState() const override
    {
        auto session = session_.lock();
        webrtc::MediaSession* media = session ? mediaOf(*session) : nullptr;
        // Closed media is not filtered out here, unlike in getStats().
        if (!media)
            return std::nullopt;
        return media->iceConnectionState();
    }

private:
    std::weak_ptr<sip::Session> session_;
};

} // namespace

std::unique_ptr<CallStatsSource> mediaSessionStatsSource(webrtc::MediaSession& session, std::shared_ptr<void> owner)
{
    return std::make_unique<MediaSessionSource>(session, std::move(owner));
}

std::unique_ptr<CallStatsSource> sipSessionStatsSource(const std::shared_ptr<sip::Session>& session)
{
    // The media is checked once here to refuse unsuitable calls, but not stored.
    if (!session || !mediaOf(*session))
        return nullptr;
    return std::make_unique<SipSessionSource>(session);
}

} // namespace tvy
