// A session's modification: hold and unhold by re-INVITE, the target
// refresh after a reconnection, 491 glare (RFC 3261 14.1), the far side's
// re-INVITE and UPDATE, and the refresh of session timers (RFC 4028).
//
// A change that the far side refuses leaves its view of the session as it
// was; ours follows what the agent asked: a call held here stays silent both
// ways, a call taken off hold sends again. The change is reported (Hold,
// Unhold) only once the far side has accepted it. A re-INVITE that gets a
// provisional answer and nothing more is cancelled after 64*T1 and counts as
// refused, so that it never blocks the next change for long.

#include "platform/sip/user_agent_impl.h"

namespace tvy::sip {

bool SessionImpl::hold(std::function<void()> answered)
{
    if (gone() || phase_ != Phase::Confirmed || localHold_ || mod_ || reofferInFlight_ || remoteReofferInFlight_)
        return false;
    localHold_ = true;
    if (media_)
        media_->setHold(true);
    startModification({Change::Hold, std::move(answered), 0, false});
    return true;
}

bool SessionImpl::unhold(std::function<void()> answered)
{
    if (gone() || phase_ != Phase::Confirmed || !localHold_ || mod_ || reofferInFlight_ || remoteReofferInFlight_)
        return false;
    localHold_ = false;
    // The send path opens once the far side has taken the new offer.
    startModification({Change::Unhold, std::move(answered), 0, false});
    return true;
}

void SessionImpl::refreshTarget(bool iceRestart)
{
    if (gone() || phase_ != Phase::Confirmed)
        return;
    if (mod_ || reofferInFlight_ || remoteReofferInFlight_) {
        refreshWanted_ = true;
        refreshIceRestart_ = refreshIceRestart_ || iceRestart;
        return;
    }
    startModification({Change::Refresh, {}, 0, iceRestart});
}

void SessionImpl::runWantedRefresh()
{
    if (!refreshWanted_ || gone() || phase_ != Phase::Confirmed || mod_ || reofferInFlight_ || remoteReofferInFlight_)
        return;
    refreshWanted_ = false;
    const bool restart = std::exchange(refreshIceRestart_, false);
    startModification({Change::Refresh, {}, 0, restart});
}

void SessionImpl::startModification(Modification m)
{
    mod_ = std::move(m);
    auto t = sendModification();
}

Task<void> SessionImpl::sendModification()
{
    auto self = shared();
    reofferInFlight_ = true;
    std::string offer;
    try {
        if (media_) {
            const bool restart = mod_ && mod_->iceRestart && media_->canRestartIce();
            std::string made = restart ? co_await media_->createIceRestartOffer() : co_await media_->createOffer();
            offer = sdp::withDirection(made, sdp::directionFor(localHold_, remoteHold_));
        }
    } catch (...) {
        if (gone())
            co_return;
        // Nothing could be offered: as if refused.
        reofferInFlight_ = false;
        if (mod_ && mod_->kind == Change::Unhold && media_)
            media_->setHold(false);
        endModification();
        co_return;
    }
    if (gone())
        co_return;
    if (phase_ != Phase::Confirmed || !mod_) {
        reofferInFlight_ = false;
        co_return;
    }
    Message req = inDialogRequest("INVITE");
    req.addHeader("Contact", ua_->contactHeader());
    req.addHeader("Allow", kAllow);
    if (sessionTimer_.active()) {
        req.addHeader("Supported", "timer");
        sessionTimer_.addSessionExpires(req, "uac");
    }
    if (!offer.empty()) {
        req.addHeader("Content-Type", "application/sdp");
        req.body = offer;
    }
    auto round = std::make_shared<ModificationRound>();
    ua_->sendRequest(
        req,
        [w = weak(), round](const Message& r) {
            if (auto s = w.lock(); s && !s->gone())
                s->onModificationResponse(r, round);
        },
        nextSeq());
}

void SessionImpl::onModificationResponse(const Message& r, const std::shared_ptr<ModificationRound>& round)
{
    if (r.status < 200)
        return;
    if (r.status < 300) {
        // Every 2xx of our re-INVITE gets its ACK; the first one settles it.
        std::uint32_t seq = parseCSeq(r.headerOr("CSeq"))->number;
        ua_->sendAck(inDialogRequest("ACK", nullptr, seq));
        if (!std::exchange(round->settled, true)) {
            auto t = afterModification(r);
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
    if (!mod_ || phase_ != Phase::Confirmed)
        return;
    if (r.status == 491 && mod_->glareRetries < kMaxGlareRetries) {
        ++mod_->glareRetries;
        // RFC 3261 14.1: the owner of the Call-ID waits 2.1 to 4 s, the other
        // side up to 2 s (in 10 ms steps), so the two do not cross again.
        // The far side's re-INVITE is taken meanwhile.
        const bool owner = dir_ == Direction::Outgoing;
        const int wait = owner ? randomBetween(210, 400) * 10 : randomBetween(0, 200) * 10;
        glareTimer_.startSingleShot(Millis{wait}, [w = weak()] {
            if (auto s = w.lock(); s && !s->gone())
                s->retryModification();
        });
        return;
    }
    if (r.status == 481 || r.status == 408) {
        // The dialog is gone on the far side (RFC 3261 12.2.1.2).
        sendBye();
        finish(CallState::Ended, Originator::System, {r.status, r.reason});
        return;
    }
    if (mod_->kind == Change::Unhold && media_)
        media_->setHold(false);
    endModification();
}

void SessionImpl::retryModification()
{
    if (phase_ != Phase::Confirmed || !mod_)
        return;
    if (remoteReofferInFlight_) {
        glareTimer_.startSingleShot(Millis{randomBetween(0, 200) * 10}, [w = weak()] {
            if (auto s = w.lock(); s && !s->gone())
                s->retryModification();
        });
        return;
    }
    auto t = sendModification();
}

Task<void> SessionImpl::afterModification(Message r)
{
    auto self = shared();
    if (media_ && !r.body.empty()) {
        try {
            co_await media_->setRemoteDescription(SdpType::Answer, r.body);
        } catch (...) {
        }
        if (gone())
            co_return;
    }
    reofferInFlight_ = false;
    if (!mod_ || phase_ != Phase::Confirmed)
        co_return;
    const Change kind = mod_->kind;
    if (kind == Change::Unhold && media_)
        media_->setHold(false);
    if (sessionTimer_.active())
        sessionTimer_.setup(r, true, false, ua_->settings.sessionExpires);
    if (kind == Change::Hold)
        emit(CallState::Hold, Originator::Local, {r.status, r.reason});
    else if (kind == Change::Unhold)
        emit(CallState::Unhold, Originator::Local, {r.status, r.reason});
    if (!gone())
        endModification();
}

void SessionImpl::endModification()
{
    auto m = std::exchange(mod_, std::nullopt);
    if (m && m->answered)
        m->answered();
    if (!gone())
        runWantedRefresh();
}

// ---- The far side's offers ---------------------------------------------------------

Task<void> SessionImpl::onReoffer(Message req)
{
    auto self = shared();
    if (phase_ != Phase::Confirmed) {
        const bool ended = phase_ == Phase::Terminated;
        ua_->respond(req, ended ? 481 : 491, ended ? "Call/Transaction Does Not Exist" : "Request Pending");
        co_return;
    }
    if (reofferInFlight_ || remoteReofferInFlight_) {
        ua_->respond(req, 491, "Request Pending");
        co_return;
    }
    const bool invite = req.method == "INVITE";
    const std::uint32_t seq = parseCSeq(req.headerOr("CSeq"))->number;
    if (invite)
        ua_->forListeners([&](Listener* l) { l->newReinvite(self, req); });
    if (gone())
        co_return;
    // A target refresh: the far side may have moved.
    if (auto c = firstContactUri(req))
        route_.remoteTarget = *c;
    sessionTimer_.restartFromRequest(req);
    if (req.body.empty()) {
        if (!invite) {
            ua_->respond(req, 200, "OK", {}, [&](Message& r) { sessionTimer_.addSessionExpiresAnswer(r); });
            co_return;
        }
        // An offerless re-INVITE: we offer in the 2xx, the answer comes in the ACK.
        remoteReofferInFlight_ = true;
        std::string offer;
        try {
            if (media_)
                offer = sdp::withDirection(co_await media_->createOffer(), sdp::directionFor(localHold_, remoteHold_));
        } catch (...) {
        }
        if (gone())
            co_return;
        remoteReofferInFlight_ = false;
        if (phase_ != Phase::Confirmed) {
            ua_->respond(req, 481, "Call/Transaction Does Not Exist");
            co_return;
        }
        Message ok = ua_->makeResponse(req, 200, "OK");
        ok.addHeader("Contact", ua_->contactHeader());
        sessionTimer_.addSessionExpiresAnswer(ok);
        if (!offer.empty()) {
            ok.addHeader("Content-Type", "application/sdp");
            ok.body = offer;
            awaitingAckAnswer_ = true;
        }
        answer2xx_.start(std::move(ok), seq, Millis{ua_->settings.transactionTimeoutMs});
        runWantedRefresh();
        co_return;
    }
    remoteReofferInFlight_ = true;
    const std::string offered = sdp::direction(req.body);
    const bool wasRemoteHold = remoteHold_;
    std::string answer;
    try {
        if (media_) {
            co_await media_->setRemoteDescription(SdpType::Offer, req.body);
            answer = co_await media_->createAnswer();
        }
    } catch (...) {
        if (gone())
            co_return;
        remoteReofferInFlight_ = false;
        ua_->respond(req, 488, "Not Acceptable Here");
        runWantedRefresh();
        co_return;
    }
    if (gone())
        co_return;
    remoteReofferInFlight_ = false;
    if (phase_ == Phase::Terminated) {
        ua_->respond(req, 481, "Call/Transaction Does Not Exist");
        co_return;
    }
    remoteHold_ = sdp::isRemoteHold(offered);
    if (!answer.empty())
        answer = sdp::withDirection(answer, sdp::answerDirection(offered, localHold_));
    Message ok = ua_->makeResponse(req, 200, "OK");
    ok.addHeader("Contact", ua_->contactHeader());
    sessionTimer_.addSessionExpiresAnswer(ok);
    if (!answer.empty()) {
        ok.addHeader("Content-Type", "application/sdp");
        ok.body = answer;
    }
    if (invite)
        answer2xx_.start(std::move(ok), seq, Millis{ua_->settings.transactionTimeoutMs});
    else
        ua_->sendRaw(ok);
    if (remoteHold_ != wasRemoteHold)
        emit(remoteHold_ ? CallState::Hold : CallState::Unhold, Originator::Remote, {});
    if (!gone())
        runWantedRefresh();
}

// ---- Session timers ---------------------------------------------------------------

bool SessionImpl::sendUpdate()
{
    if (gone() || phase_ != Phase::Confirmed)
        return false;
    Message req = inDialogRequest("UPDATE");
    req.addHeader("Contact", ua_->contactHeader());
    if (sessionTimer_.active()) {
        req.addHeader("Supported", "timer");
        sessionTimer_.addSessionExpires(req, "uac");
    }
    ua_->sendRequest(
        req,
        [w = weak()](const Message& r) {
            auto s = w.lock();
            if (!s || s->gone() || r.status < 200 || s->phase_ != Phase::Confirmed)
                return;
            if (r.status == 481 || r.status == 408) {
                s->sendBye();
                s->finish(CallState::Ended, Originator::System, {r.status, r.reason});
            } else if (r.status == 405 || r.status == 501) {
                // No UPDATE over there: the session is refreshed by re-INVITE.
                s->refreshTarget(false);
            } else if (r.status < 300 && s->sessionTimer_.active()) {
                s->sessionTimer_.setup(r, true, false, s->ua_->settings.sessionExpires);
            }
        },
        nextSeq());
    return true;
}

} // namespace tvy::sip
