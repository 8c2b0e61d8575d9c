#include "platform/sip/session_modifier.h"

#include "platform/sip/message_helpers.h"
#include "platform/sip/random.h"
#include "platform/sip/sdp.h"

namespace tvy::sip {

// A 491 is retried at most this many times before the change counts as refused.
constexpr int kMaxGlareRetries = 4;

SessionModifier::SessionModifier(Host& host, SessionTimer& timer, bool ownsCallId)
    : host_(host), timer_(timer), ownsCallId_(ownsCallId)
{
}

bool SessionModifier::hold(std::function<void()> answered)
{
    if (host_.gone() || !host_.confirmed() || localHold_ || busy())
        return false;
    localHold_ = true;
    if (auto* media = host_.media())
        media->setHold(true);
    start({Change::Hold, std::move(answered), 0, false});
    return true;
}

bool SessionModifier::unhold(std::function<void()> answered)
{
    if (host_.gone() || !host_.confirmed() || !localHold_ || busy())
        return false;
    localHold_ = false;
    // The send path opens once the far side has taken the new offer.
    start({Change::Unhold, std::move(answered), 0, false});
    return true;
}

void SessionModifier::refreshTarget(bool iceRestart)
{
    if (host_.gone() || !host_.confirmed())
        return;
    if (busy()) {
        refreshWanted_ = true;
        refreshIceRestart_ = refreshIceRestart_ || iceRestart;
        return;
    }
    start({Change::Refresh, {}, 0, iceRestart});
}

void SessionModifier::runWantedRefresh()
{
    if (!refreshWanted_ || host_.gone() || !host_.confirmed() || busy())
        return;
    refreshWanted_ = false;
    const bool restart = std::exchange(refreshIceRestart_, false);
    start({Change::Refresh, {}, 0, restart});
}

std::function<void()> SessionModifier::stop()
{
    glareTimer_.stop();
    auto m = std::exchange(mod_, std::nullopt);
    return m ? std::move(m->answered) : std::function<void()>{};
}

void SessionModifier::start(Modification m)
{
    mod_ = std::move(m);
    auto t = send();
}

Task<void> SessionModifier::send()
{
    auto alive = host_.keepAlive();
    reofferInFlight_ = true;
    std::string offer;
    try {
        if (MediaHandler* media = host_.media()) {
            const bool restart = mod_ && mod_->iceRestart && media->canRestartIce();
            if (restart)
                mod_->restarted = true;
            std::string made = restart ? co_await media->createIceRestartOffer() : co_await media->createOffer();
            offer = sdp::withDirection(made, sdp::directionFor(localHold_, remoteHold_));
        }
    } catch (...) {
        if (host_.gone())
            co_return;
        // Nothing could be offered: as if refused.
        reofferInFlight_ = false;
        if (mod_ && mod_->kind == Change::Unhold && host_.media())
            host_.media()->setHold(false);
        end();
        co_return;
    }
    if (host_.gone())
        co_return;
    if (!host_.confirmed() || !mod_) {
        reofferInFlight_ = false;
        co_return;
    }
    Message req = host_.reinvite();
    req.addHeader("Allow", kAllow);
    if (timer_.active()) {
        req.addHeader("Supported", "timer");
        timer_.addSessionExpires(req, "uac");
    }
    if (!offer.empty()) {
        req.addHeader("Content-Type", "application/sdp");
        req.body = offer;
    }
    auto round = std::make_shared<Round>();
    host_.send(req, [this, round](const Message& r) { onResponse(r, round); });
}

void SessionModifier::onResponse(const Message& r, const std::shared_ptr<Round>& round)
{
    if (r.status < 200)
        return;
    if (r.status < 300) {
        // Every 2xx of our re-INVITE gets its ACK; the first one settles it.
        host_.ack(parseCSeq(r.headerOr("CSeq"))->number);
        if (!std::exchange(round->settled, true)) {
            auto t = afterAccepted(r);
        } else if (round->gaveUp && !std::exchange(round->refreshed, true)) {
            // Taken after all, as our CANCEL crossed the answer: a new offer
            // of what we have now brings the two sides together again.
            refreshTarget(false);
        }
        return;
    }
    if (std::exchange(round->settled, true))
        return;
    // A 487 made here: we gave up waiting and cancelled it.
    round->gaveUp = r.status == 487 && r.headerOr("Via").empty();
    reofferInFlight_ = false;
    if (!mod_ || !host_.confirmed())
        return;
    // Refused (a glare too): the session stays as it was (RFC 3264 8), and
    // the media must be able to answer the far side's next offer.
    if (!mod_->restarted)
        detach(withdrawOffer());
    if (r.status == 491 && mod_->glareRetries < kMaxGlareRetries) {
        ++mod_->glareRetries;
        // RFC 3261 14.1: the owner of the Call-ID waits 2.1 to 4 s, the other
        // side up to 2 s (in 10 ms steps), so the two do not cross again.
        // The far side's re-INVITE is taken meanwhile.
        const int wait = ownsCallId_ ? randomBetween(210, 400) * 10 : randomBetween(0, 200) * 10;
        glareTimer_.startSingleShot(Millis{wait}, [this] {
            if (!host_.gone())
                retry();
        });
        return;
    }
    if (r.status == 481 || r.status == 408) {
        // The dialog is gone on the far side (RFC 3261 12.2.1.2).
        host_.dialogLost(r);
        return;
    }
    if (mod_->restarted) {
        // The media left its transport for the one this offer brought: with
        // the offer refused, nothing is left to carry the call.
        host_.dialogLost(r);
        return;
    }
    if (mod_->kind == Change::Unhold && host_.media())
        host_.media()->setHold(false);
    end();
}

void SessionModifier::retry()
{
    if (!host_.confirmed() || !mod_)
        return;
    if (remoteReofferInFlight_) {
        glareTimer_.startSingleShot(Millis{randomBetween(0, 200) * 10}, [this] {
            if (!host_.gone())
                retry();
        });
        return;
    }
    auto t = send();
}

Task<void> SessionModifier::afterAccepted(Message r)
{
    auto alive = host_.keepAlive();
    if (MediaHandler* media = host_.media()) {
        bool taken = false;
        if (!r.body.empty()) {
            try {
                co_await media->setRemoteDescription(SdpType::Answer, r.body);
                taken = true;
            } catch (const std::exception&) {
            }
            if (host_.gone())
                co_return;
        }
        // No answer our media can take: it goes back to what was agreed
        // rather than keep our offer open, which would refuse every later
        // offer of the far side's.
        if (!taken && mod_ && !mod_->restarted)
            co_await withdrawOffer();
        if (host_.gone())
            co_return;
    }
    reofferInFlight_ = false;
    if (!mod_ || !host_.confirmed())
        co_return;
    const Change kind = mod_->kind;
    if (kind == Change::Unhold && host_.media())
        host_.media()->setHold(false);
    if (timer_.active())
        timer_.setup(r, true, false, host_.configuredSessionExpires());
    if (kind == Change::Hold)
        host_.report(CallState::Hold, Originator::Local, {r.status, r.reason});
    else if (kind == Change::Unhold)
        host_.report(CallState::Unhold, Originator::Local, {r.status, r.reason});
    if (!host_.gone())
        end();
}

Task<void> SessionModifier::withdrawOffer()
{
    auto alive = host_.keepAlive();
    if (MediaHandler* media = host_.media()) {
        try {
            co_await media->withdrawOffer();
        } catch (const std::exception&) {
            // The media could not go back: the far side's next offer gets 488.
        }
    }
}

void SessionModifier::end()
{
    auto m = std::exchange(mod_, std::nullopt);
    if (m && m->answered)
        m->answered();
    if (!host_.gone())
        runWantedRefresh();
}

// ---- The far side's offers ---------------------------------------------------------

void SessionModifier::accept(const Message& req, const std::string& sdp, bool answerInAck)
{
    host_.accept(
        req,
        [&](Message& ok) {
            timer_.addSessionExpiresAnswer(ok);
            if (!sdp.empty()) {
                ok.addHeader("Content-Type", "application/sdp");
                ok.body = sdp;
            }
        },
        answerInAck);
}

Task<void> SessionModifier::onReoffer(Message req)
{
    auto alive = host_.keepAlive();
    if (!host_.confirmed()) {
        const bool ended = host_.ended();
        host_.respond(req, ended ? 481 : 491, ended ? "Call/Transaction Does Not Exist" : "Request Pending");
        co_return;
    }
    if (reofferInFlight_ || remoteReofferInFlight_) {
        host_.respond(req, 491, "Request Pending");
        co_return;
    }
    const bool invite = req.method == "INVITE";
    host_.reofferArrived(req);
    if (host_.gone())
        co_return;
    timer_.restartFromRequest(req);
    if (req.body.empty()) {
        if (!invite) {
            host_.respond(req, 200, "OK", [&](Message& r) { timer_.addSessionExpiresAnswer(r); });
            co_return;
        }
        // An offerless re-INVITE: we offer in the 2xx, the answer comes in the ACK.
        remoteReofferInFlight_ = true;
        std::string offer;
        try {
            if (MediaHandler* media = host_.media())
                offer = sdp::withDirection(co_await media->createOffer(), sdp::directionFor(localHold_, remoteHold_));
        } catch (...) {
        }
        if (host_.gone())
            co_return;
        remoteReofferInFlight_ = false;
        if (!host_.confirmed()) {
            host_.respond(req, 481, "Call/Transaction Does Not Exist");
            co_return;
        }
        accept(req, offer, /*answerInAck=*/!offer.empty());
        runWantedRefresh();
        co_return;
    }
    remoteReofferInFlight_ = true;
    const std::string offered = sdp::direction(req.body);
    const bool wasRemoteHold = remoteHold_;
    std::string answer;
    try {
        if (MediaHandler* media = host_.media()) {
            co_await media->setRemoteDescription(SdpType::Offer, req.body);
            answer = co_await media->createAnswer();
        }
    } catch (...) {
        if (host_.gone())
            co_return;
        remoteReofferInFlight_ = false;
        host_.respond(req, 488, "Not Acceptable Here");
        runWantedRefresh();
        co_return;
    }
    if (host_.gone())
        co_return;
    remoteReofferInFlight_ = false;
    if (host_.ended()) {
        host_.respond(req, 481, "Call/Transaction Does Not Exist");
        co_return;
    }
    remoteHold_ = sdp::isRemoteHold(offered);
    if (!answer.empty())
        answer = sdp::withDirection(answer, sdp::answerDirection(offered, localHold_));
    accept(req, answer, /*answerInAck=*/false);
    if (remoteHold_ != wasRemoteHold)
        host_.report(remoteHold_ ? CallState::Hold : CallState::Unhold, Originator::Remote, {});
    if (!host_.gone())
        runWantedRefresh();
}

} // namespace tvy::sip
