/*
 * Reaches through a SIP session to its WebRTC media to switch audio tracks, and checks the
 * session's SDP offer; the audio methods return false when there is no open media to act on.
 */
#include "bloc/voip/voip_sip_gateway.h"

#include "services/sip/webrtc_media_handler.h"

namespace tvy {

namespace {

webrtc::MediaSession* mediaOf(sip::Session& session)
{
    // Yields null for a missing handler or one of another type.
    auto* handler = dynamic_cast<WebRtcMediaHandler*>(session.media());
    return handler ? handler->session() : nullptr;
}

} // namespace

bool VoIPSipGateway::setInboundAudioEnabled(sip::Session& session, bool enabled)
{
    auto* media = mediaOf(session);
    if (!media || media->isClosed())
        return false;
    media->setReceiveTrackEnabled(enabled);
    return true;
}

std::optional<std::string> VoIPSipGateway::whyOfferIsUnanswerable(const sip::Session& session)
{
    // No body, no offer to judge here (the agent refuses an INVITE without
    // SDP itself).
    const std::string& offer = session.initialRequest().body;
    if (offer.empty())
        return std::nullopt;
    // The qualifier picks the free function; unqualified, the name would find this method.
    return tvy::whyOfferIsUnanswerable(offer);
}

bool VoIPSipGateway::restartOutboundAudio(sip::Session& session)
{
    auto* media = mediaOf(session);
    if (!media || media->isClosed())
        return false;
    // Off, then on: the track ends enabled whatever it was before.
    media->setSendTrackEnabled(false);
    media->setSendTrackEnabled(true);
    return true;
}

} // namespace tvy
