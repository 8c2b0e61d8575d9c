#include "platform/sip/invite_answers.h"

#include "platform/sip/sdp.h"

namespace tvy::sip {

namespace {

bool hasSdp(const Message& m)
{
    return !m.body.empty() && m.headerOr("Content-Type").find("application/sdp") != std::string::npos;
}

} // namespace

InviteAnswers::InviteAnswers(Host& host, Dialog& dialog, SessionTimer& timer, InviteAcks acks)
    : host_(host), dialog_(dialog), timer_(timer), acks_(std::move(acks))
{
}

void InviteAnswers::onResponse(const Message& r)
{
    if (r.status < 200) {
        if (r.status > 100) {
            auto to = parseNameAddr(r.headerOr("To"));
            if (to && !to->tag().empty() && !early_ && host_.calling()) {
                dialog_.route.remoteTag = to->tag();
                early_ = true;
            }
        }
        if (cancelPending_) {
            cancelPending_ = false;
            host_.cancelInvite();
            return;
        }
        if (host_.ended() || r.status == 100)
            return;
        // Early media: the first provisional answer with SDP is applied, so
        // that the network's tones and announcements are heard.
        if (earlyAnswer_.empty() && hasSdp(r)) {
            earlyAnswer_ = r.body;
            auto t = applyEarlyAnswer(r.body);
            if (host_.gone() || host_.ended())
                return;
        }
        host_.report(CallState::Progress, Originator::Remote, {r.status, r.reason});
        return;
    }
    if (r.status < 300) {
        on2xx(r);
        return;
    }
    if (host_.ended())
        return; // cancelled: the 487 ends the INVITE
    host_.finish(CallState::Failed, r.headerOr("Via").empty() ? Originator::System : Originator::Remote,
                 {r.status, r.reason});
}

void InviteAnswers::on2xx(const Message& r)
{
    // A repeated 2xx, another fork's, or one after we gave up is only
    // acknowledged.
    if (!acks_.acknowledge(r, dialog_, host_.inviteSeq(), /*wanted=*/!host_.ended()))
        return;
    host_.confirm();
    timer_.setup(r, /*weAreUac=*/true, /*initial=*/true, host_.configuredSessionExpires());
    host_.report(CallState::Confirmed, Originator::Local, {r.status, r.reason});
    if (host_.gone() || !host_.confirmed())
        return;
    if (earlyAnswer_.empty()) {
        auto t = applyAnswer(r.body);
        return;
    }
    // The early answer is in place. A final answer that differs from it
    // (another fork answered, or the far side changed its mind) is taken up
    // by a new offer, since the media keeps its first answer.
    if (hasSdp(r) && sdp::origin(r.body) != sdp::origin(earlyAnswer_))
        host_.reoffer();
    if (!host_.gone() && host_.confirmed())
        host_.report(CallState::Stream, Originator::Remote, {});
}

void InviteAnswers::remoteMediaStarted()
{
    // The far side's audio plays before the answer: the network's ringback
    // or announcement.
    if (earlyMediaReported_ || !host_.calling())
        return;
    earlyMediaReported_ = true;
    host_.report(CallState::Stream, Originator::Remote, {});
}

Task<void> InviteAnswers::applyEarlyAnswer(std::string sdp)
{
    auto alive = host_.keepAlive();
    MediaHandler* media = host_.media();
    if (!media)
        co_return;
    try {
        co_await media->setRemoteDescription(SdpType::Answer, sdp);
    } catch (...) {
        // Not usable: the final answer is applied instead.
        if (!host_.gone() && earlyAnswer_ == sdp && !host_.confirmed())
            earlyAnswer_.clear();
    }
}

Task<void> InviteAnswers::applyAnswer(std::string sdp, bool reportStream)
{
    auto alive = host_.keepAlive();
    MediaHandler* media = host_.media();
    if (!media || sdp.empty())
        co_return;
    try {
        co_await media->setRemoteDescription(SdpType::Answer, sdp);
    } catch (...) {
        if (!host_.gone())
            host_.terminate(488, "Not Acceptable Here");
        co_return;
    }
    if (!host_.gone() && !host_.ended() && reportStream)
        host_.report(CallState::Stream, Originator::Remote, {});
}

} // namespace tvy::sip
