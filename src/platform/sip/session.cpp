// A session's INVITE, ACK, CANCEL and BYE: the outgoing call (whose answers
// invite_answers.h takes), the incoming call with its late offer and the
// reliability of our 2xx, and the in-dialog requests that reach it.

#include "platform/sip/message_helpers.h"
#include "platform/sip/sdp.h"
#include "platform/sip/session_impl.h"

#include <cstring>

namespace tvy::sip {

// The parts' timers stop with the session; each callback holds the session
// while it runs, since what it does may drop the agent's hold on it.
SessionImpl::SessionImpl(UserAgent::Impl* ua, Direction dir)
    : ua_(ua), uaAlive_(ua->alive), dir_(dir),
      answer2xx_(
          kT1, kT2,
          [this](const Message& ok) {
              if (!gone())
                  ua_->sendRaw(ok);
          },
          [this] {
              auto self = shared();
              if (!gone())
                  onAckTimeout();
          }),
      sessionTimer_(
          [this] {
              auto self = shared();
              if (!gone())
                  sendUpdate();
          },
          [this] {
              auto self = shared();
              // Only a confirmed call is ended by the timer: one that is already over needs no
              // second BYE. The BYE goes first because finish() tells the listeners, who may
              // detach the session.
              if (!gone() && phase_ == Phase::Confirmed) {
                  sendBye();
                  finish(CallState::Ended, Originator::System, {408, "Session Timer Expired"});
              }
          }),
      modifier_(*this, sessionTimer_, dir == Direction::Outgoing),
      answers_(*this, dialog_, sessionTimer_,
               InviteAcks([this](Message ack) { return ua_->transactions.sendAck(std::move(ack)); },
                          [this](const Message& ack) { ua_->sendRaw(ack); },
                          [this](const DialogRoute& fork, std::uint32_t cseq) { sendBye(&fork, cseq); })),
      infos_([this] { return !gone() && phase_ == Phase::Confirmed; },
             [this](const InfoQueue::Info& info) { sendInfoNow(info); })
{
}

SessionImpl::~SessionImpl() = default;

std::function<std::uint32_t()> SessionImpl::nextSeq()
{
    // Numbers a request that a transaction sends again, such as one with credentials. The session
    // is held weakly, so an open transaction does not keep it alive; the 1 serves only when the
    // session no longer exists.
    return [w = weak()]() -> std::uint32_t {
        auto s = w.lock();
        return s ? ++s->dialog_.localSeq : 1;
    };
}

void SessionImpl::attachMedia()
{
    if (!media_)
        return;
    // The session owns media_, so a strong pointer in this callback would make a cycle that frees
    // neither.
    media_->onRemoteMedia = [w = weak()] {
        if (auto s = w.lock(); s && !s->gone())
            s->answers_.remoteMediaStarted();
    };
}

// ---- Outgoing ------------------------------------------------------------------

void SessionImpl::startOutgoing(const std::string& target, const CallOptions& options)
{
    dialog_.callId = randomToken(22);
    dialog_.localTag = randomToken(10);
    // The agent builds the From header with our tag, and it is parsed back here. The tag is then
    // cleared with the other parameters, since dialog_.localTag holds it.
    dialog_.localUri = parseNameAddr(ua_->fromHeader(dialog_.localTag)).value_or(NameAddr{});
    dialog_.localUri.params.clear();
    dialog_.localUri.displayName = ua_->settings.displayName;
    dialog_.remoteUri = parseNameAddr("<" + target + ">").value_or(NameAddr{});
    dialog_.route.remoteTarget = target;
    options_ = options;
    dialog_.localSeq = 1;
    initial_.method = "INVITE";
    initial_.uri = target;
    phase_ = Phase::Calling;
    media_ = ua_->mediaFactory ? ua_->mediaFactory(options) : nullptr;
    attachMedia();
    emit(CallState::Initiation, Originator::Local, {});
    if (!gone()) {
        auto t = sendInitialInvite();
    }
}

Task<void> SessionImpl::sendInitialInvite()
{
    // Keeps the session alive while the coroutine waits for the offer, when others may have let go
    // of it.
    auto self = shared();
    std::string offer;
    try {
        if (media_)
            offer = co_await media_->createOffer();
    } catch (...) {
        if (!gone())
            finish(CallState::Failed, Originator::Local, {0, "WebRTC Error"});
        co_return;
    }
    // The user may have hung up during the wait. terminate() then found no transaction to cancel,
    // so stopping here is what keeps the INVITE from going out.
    if (gone() || phase_ == Phase::Terminated)
        co_return;
    Message req;
    req.method = "INVITE";
    req.uri = dialog_.route.remoteTarget;
    req.addHeader("From", ua_->fromHeader(dialog_.localTag));
    req.addHeader("To", dialog_.remoteUri.toString());
    req.addHeader("Call-ID", dialog_.callId);
    req.addHeader("CSeq", std::to_string(dialog_.localSeq) + " INVITE");
    req.addHeader("Contact", ua_->contactHeader());
    req.addHeader("Allow", kAllow);
    req.addHeader("Supported", kSupported);
    if (options_.sessionTimers)
        SessionTimer::addOffer(req, ua_->settings.sessionExpires);
    for (const auto& line : options_.extraHeaders)
        addHeaderLine(req, line);
    // Without an offer of ours the INVITE has no body, which leaves the offer to the far side.
    if (!offer.empty()) {
        req.addHeader("Content-Type", "application/sdp");
        req.body = offer;
    }
    inviteSeq_ = dialog_.localSeq;
    ua_->sessions[key()] = self;
    auto w = weak();
    inviteTx_ = ua_->transactions.send(
        req,
        [w](const Message& r) {
            if (auto s = w.lock(); s && !s->gone())
                s->answers_.onResponse(r);
        },
        nextSeq());
    inviteTx_->survivesReconnect = true;
    // An INVITE sent again is a new transaction with its own CSeq: the first goes out as 1, a
    // retry with credentials as 2. A later CANCEL or ACK must match the latest one, so all three
    // fields move on together.
    inviteTx_->onRetry = [w](const std::shared_ptr<ClientTx>& tx) {
        auto s = w.lock();
        if (!s || s->gone())
            return;
        s->inviteTx_ = tx;
        s->initial_ = tx->request;
        s->inviteSeq_ = parseCSeq(tx->request.headerOr("CSeq"))->number;
    };
    // An ended session stays reachable while its INVITE is open, so that a
    // late 2xx still gets its ACK and BYE.
    inviteTx_->onDone = [w] {
        auto s = w.lock();
        // While the call lives its map entry must stay, and finish() sees to it later. Only when
        // the call ended with the INVITE still open is the removal left to this callback.
        if (!s || s->gone() || s->phase_ != Phase::Terminated)
            return;
        auto it = s->ua_->sessions.find(s->key());
        if (it != s->ua_->sessions.end() && it->second == s)
            s->ua_->sessions.erase(it);
    };
    initial_ = inviteTx_->request;
    emit(CallState::Connecting, Originator::Local, {});
}

// ---- Incoming ------------------------------------------------------------------

void SessionImpl::startIncoming(const Message& invite, std::weak_ptr<SessionImpl> replaced)
{
    initial_ = invite;
    dialog_.callId = invite.headerOr("Call-ID");
    dialog_.localTag = randomToken(10);
    auto from = parseNameAddr(invite.headerOr("From"));
    auto to = parseNameAddr(invite.headerOr("To"));
    dialog_.remoteUri = from.value_or(NameAddr{});
    // The caller is our remote side, so From gives remoteUri and To gives localUri. The tag is
    // read before the parameters are cleared, which would lose it.
    const std::string remoteTag = dialog_.remoteUri.tag();
    dialog_.remoteUri.params.clear();
    dialog_.localUri = to.value_or(NameAddr{});
    dialog_.localUri.params.clear();
    dialog_.route = Dialog::routeFrom(invite, /*reverse=*/false);
    dialog_.route.remoteTag = remoteTag;
    // The INVITE's number is both the starting point for ordering later requests and the number
    // its ACK must carry.
    dialog_.remoteSeq = inviteSeq_ = parseCSeq(invite.headerOr("CSeq"))->number;
    if (auto via = parseVia(splitList(invite.headerOr("Via")).front()))
        inviteBranch_ = via->branch();
    // An INVITE without a body asks us for the offer: it goes out in our 200, and the answer comes
    // back in the ACK.
    lateOffer_ = invite.body.empty();
    replaced_ = std::move(replaced);
    phase_ = Phase::Ringing;
    ua_->sessions[key()] = shared();
    ua_->respond(invite, 100, "Trying");
    emit(CallState::Initiation, Originator::Remote, {});
    // An answer() made inside the callback may also have reached WaitingAck, and no 180 may follow
    // the 200.
    if (gone() || phase_ != Phase::Ringing)
        return; // declined inside the callback
    ua_->respond(invite, 180, "Ringing", dialog_.localTag,
                 [this](Message& m) { m.addHeader("Contact", ua_->contactHeader()); });
    emit(CallState::Progress, Originator::Local, {180, "Ringing"});
}

void SessionImpl::answer(const CallOptions& options)
{
    // The phase stays Ringing while doAnswer() waits for media, so answering_ is what turns a
    // second call away.
    if (gone() || dir_ != Direction::Incoming || phase_ != Phase::Ringing || answering_)
        return;
    answering_ = true;
    options_ = options;
    auto t = doAnswer();
}

Task<void> SessionImpl::doAnswer()
{
    auto self = shared();
    media_ = ua_->mediaFactory ? ua_->mediaFactory(options_) : nullptr;
    attachMedia();
    std::string local;
    try {
        if (media_) {
            if (lateOffer_) {
                local = co_await media_->createOffer();
            } else {
                co_await media_->setRemoteDescription(SdpType::Offer, initial_.body);
                if (!gone())
                    modifier_.setRemoteHold(sdp::isRemoteHold(sdp::direction(initial_.body)));
                local = co_await media_->createAnswer();
            }
        }
    } catch (...) {
        if (!gone() && phase_ == Phase::Ringing)
            terminate(488, "Not Acceptable Here");
        co_return;
    }
    // A CANCEL or a terminate() during the wait has already given the INVITE its final response,
    // so no 200 may follow.
    if (gone() || phase_ != Phase::Ringing)
        co_return;
    phase_ = Phase::WaitingAck;
    Message ok = ua_->makeResponse(initial_, 200, "OK", dialog_.localTag);
    ok.addHeader("Contact", ua_->contactHeader());
    ok.addHeader("Allow", kAllow);
    ok.addHeader("Supported", kSupported);
    sessionTimer_.addToInitialAnswer(ok);
    for (const auto& line : options_.extraHeaders)
        addHeaderLine(ok, line);
    if (!local.empty()) {
        ok.addHeader("Content-Type", "application/sdp");
        ok.body = local;
    }
    awaitingAckAnswer_ = lateOffer_;
    // The 200 is repeated until acknowledge() is given an ACK with this CSeq, or until the time
    // runs out and onAckTimeout() ends the call.
    answer2xx_.start(std::move(ok), inviteSeq_, Millis{ua_->settings.transactionTimeoutMs});
    emit(CallState::Connecting, Originator::Local, {});
    // With a late offer the far side's description is still missing, so the stream is left to
    // applyAnswer() once the ACK brings it.
    if (!gone() && media_ && !lateOffer_ && phase_ != Phase::Terminated)
        emit(CallState::Stream, Originator::Remote, {});
}

void SessionImpl::onAckTimeout()
{
    if (phase_ != Phase::WaitingAck && phase_ != Phase::Confirmed)
        return;
    // No ACK for 64*T1: the dialog is confirmed, but the session ends with
    // a BYE (RFC 3261 13.3.1.4, 14.2).
    sendBye();
    finish(CallState::Ended, Originator::System, {408, "No ACK"});
}

void SessionImpl::onAck(const Message& ack)
{
    if (gone())
        return;
    auto cs = parseCSeq(ack.headerOr("CSeq"));
    if (!cs || !answer2xx_.acknowledge(cs->number))
        return; // no 2xx of ours waits for it (or an ACK sent again)
    // Read and cleared at once, so that the body of a later ACK is not mistaken for an answer.
    const bool answerInAck = awaitingAckAnswer_;
    awaitingAckAnswer_ = false;
    if (phase_ == Phase::WaitingAck) {
        if (answerInAck && (ack.body.empty() || !media_)) {
            // Our offer got no answer: there is no media to speak over.
            sendBye();
            finish(CallState::Ended, Originator::System, {488, "Not Acceptable Here"});
            return;
        }
        phase_ = Phase::Confirmed;
        sessionTimer_.startAgreed();
        emit(CallState::Confirmed, Originator::Remote, {});
        if (gone() || phase_ != Phase::Confirmed)
            return;
        if (answerInAck) {
            auto t = answers_.applyAnswer(ack.body);
        }
        // A terminate() made while the ACK was outstanding takes effect now, so listeners see
        // Confirmed before Ended. The arguments play no part in this phase.
        if (!gone() && byeAfterAck_ && phase_ == Phase::Confirmed)
            terminate(0, {});
        return;
    }
    // This ACK belongs to a 2xx sent after the call was confirmed. The answer is applied, but the
    // stream is not reported as new.
    if (answerInAck && media_ && !ack.body.empty()) {
        auto t = answers_.applyAnswer(ack.body, /*reportStream=*/false);
    }
}

void SessionImpl::onCancel(const Message&)
{
    // This covers an answer still waiting for media: doAnswer() sees the changed phase and sends
    // no 200. Once our 200 is out, a CANCEL changes nothing. The 487 goes to the INVITE, not to
    // the CANCEL.
    if (gone() || phase_ != Phase::Ringing)
        return;
    ua_->respond(initial_, 487, "Request Terminated", dialog_.localTag);
    finish(CallState::Failed, Originator::Remote, {487, "Canceled"});
}

// ---- In-dialog requests ----------------------------------------------------------

void SessionImpl::onRequest(const Message& req)
{
    if (gone())
        return;
    auto cs = parseCSeq(req.headerOr("CSeq"));
    // ACK and CANCEL carry the number of their INVITE rather than a new one, so the order check
    // lets them pass.
    if (!dialog_.inOrder(cs->number) && req.method != "ACK" && req.method != "CANCEL" && phase_ != Phase::Ringing) {
        ua_->respond(req, 500, "Server Internal Error");
        return;
    }
    // The highest number seen is kept: after an UPDATE with 6, a late ACK with 5 leaves it at 6.
    dialog_.remoteSeq = std::max(dialog_.remoteSeq, cs->number);
    const std::string& m = req.method;
    if (m == "BYE") {
        // Answered before finish(), whose listeners may detach the session and leave ua_ null. A
        // repeated BYE gets its 200 but reports no second end.
        ua_->respond(req, 200, "OK");
        if (phase_ != Phase::Terminated)
            finish(CallState::Ended, Originator::Remote, {0, "BYE"});
    } else if (m == "INVITE" || m == "UPDATE") {
        auto t = modifier_.onReoffer(req);
    } else if (m == "INFO") {
        ua_->respond(req, 200, "OK");
        ua_->forListeners([&](Listener* l) { l->newInfo(shared(), req); });
    } else if (m == "NOTIFY") {
        onNotify(req);
    } else if (m == "REFER") {
        onRefer(req);
    } else if (m == "MESSAGE") {
        ua_->respond(req, 200, "OK");
        ua_->forListeners([&](Listener* l) { l->newMessage(req); });
    } else if (m == "OPTIONS") {
        ua_->respond(req, 200, "OK", {}, [](Message& r) { r.addHeader("Allow", kAllow); });
    } else {
        ua_->respond(req, 405, "Method Not Allowed", {}, [](Message& r) { r.addHeader("Allow", kAllow); });
    }
}

// ---- Controls -------------------------------------------------------------------

void SessionImpl::terminate(int status, const std::string& reason)
{
    // How far the call has come decides what is sent: at most a CANCEL for our own INVITE, a final
    // response for a ringing one, a BYE once confirmed. Only the ringing case uses status and
    // reason.
    if (gone())
        return;
    switch (phase_) {
    case Phase::New:
    case Phase::Terminated:
        return;
    case Phase::Calling:
        if (!ua_->transport->isConnected()) {
            // The INVITE stays open: it is cancelled once the transport is back.
        } else if (inviteTx_ && inviteTx_->state == ClientTx::State::Proceeding) {
            ua_->transactions.cancel(inviteTx_);
        } else if (inviteTx_ && inviteTx_->state == ClientTx::State::Calling) {
            answers_.cancelAtFirstAnswer(); // CANCEL only after a provisional answer
        }
        // The end is reported at once, though the INVITE may still be open; finish() then keeps
        // the session in the map for a late 2xx.
        finish(CallState::Failed, Originator::Local, {487, "Canceled"});
        return;
    case Phase::Ringing: {
        // Only 300 to 699 can refuse a call: 486 stays 486, while 0 or 200 becomes 480.
        int code = status >= 300 && status < 700 ? status : 480;
        std::string text = !reason.empty() ? reason
                           : code == 486 ? "Busy Here"
                           : code == 603 ? "Decline"
                           : code == 480 ? "Temporarily Unavailable"
                           : code == 488 ? "Not Acceptable Here"
                                         : "Rejected";
        ua_->respond(initial_, code, text, dialog_.localTag);
        finish(CallState::Failed, Originator::Local, {code, text});
        return;
    }
    case Phase::WaitingAck:
        // A UAS may not send BYE before the ACK: end once it arrives (or
        // when it never does).
        byeAfterAck_ = true;
        // Nothing is reported yet; onAck() or onAckTimeout() brings the end.
        return;
    case Phase::Confirmed:
        sendBye();
        finish(CallState::Ended, Originator::Local, {0, "BYE"});
        return;
    }
}

void SessionImpl::onReconnected()
{
    if (gone())
        return;
    // This also takes in a call ended while the connection was down: terminate() left its INVITE
    // open, and it is cancelled here without a second event.
    if (dir_ == Direction::Outgoing && inviteTx_ && inviteTx_->sent &&
        (inviteTx_->state == ClientTx::State::Calling || inviteTx_->state == ClientTx::State::Proceeding)) {
        // The answers to this INVITE went to the connection that is gone: it
        // can never be answered here, so no phone may go on ringing for it.
        ua_->transactions.cancel(inviteTx_);
        if (phase_ != Phase::Terminated)
            finish(CallState::Failed, Originator::System, {503, "Service Unavailable"});
        return;
    }
    if (phase_ == Phase::Confirmed)
        modifier_.refreshTarget(media_ && media_->canRestartIce());
}

void SessionImpl::mute(bool audio)
{
    if (gone() || muted_)
        return;
    muted_ = true;
    if (media_)
        media_->setMuted(true);
    // Goes past emit(), which would set the event's last field to true whatever audio says.
    emitEvent(CallStateEvent{CallState::Muted, Originator::Local, {}, audio});
}

void SessionImpl::unmute(bool audio)
{
    if (gone() || !muted_)
        return;
    muted_ = false;
    if (media_)
        media_->setMuted(false);
    emitEvent(CallStateEvent{CallState::Unmuted, Originator::Local, {}, audio});
}

bool SessionImpl::sendInfo(const std::string& contentType, const std::string& body,
                           const std::vector<std::string>& extraHeaders)
{
    if (gone() || phase_ != Phase::Confirmed)
        return false;
    // True means queued, not delivered. The queue sends through sendInfoNow(), which reports back
    // with answered().
    infos_.push({contentType, body, extraHeaders});
    return true;
}

void SessionImpl::sendInfoNow(const InfoQueue::Info& info)
{
    Message req = dialog_.request("INFO");
    for (const auto& l : info.extra)
        addHeaderLine(req, l);
    req.addHeader("Content-Type", info.type);
    req.body = info.body;
    ua_->transactions.send(
        req,
        [w = weak()](const Message& r) {
            // A provisional answer does not count; a final one does, a refusal included, so a
            // rejected INFO is not left waiting in the queue.
            if (r.status < 200)
                return;
            if (auto s = w.lock(); s && !s->gone())
                s->infos_.answered();
        },
        nextSeq());
}

bool SessionImpl::sendDtmf(const std::string& tones, DtmfMode mode)
{
    if (gone() || phase_ != Phase::Confirmed || tones.empty())
        return false;
    // The whole string is checked before the first tone goes out, so "12x" sends nothing rather
    // than 1 and 2.
    for (char c : tones)
        if (!std::isdigit((unsigned char)c) && !std::strchr("*#ABCDabcd", c))
            return false;
    if (mode == DtmfMode::Rfc4733)
        return media_ && media_->sendDtmf(tones);
    // One INFO for each tone: "12" queues Signal=1 and then Signal=2.
    for (char c : tones)
        sendInfo("application/dtmf-relay", std::string("Signal=") + c + "\r\nDuration=100\r\n", {});
    return true;
}

// ---- Internals -------------------------------------------------------------------

void SessionImpl::sendBye(const DialogRoute* route, std::optional<std::uint32_t> cseq)
{
    // Without a route the BYE goes to the session's own dialog. The callback given to InviteAcks
    // passes the route and CSeq of a fork, so that one leg can be ended by itself.
    ua_->sendBye(dialog_.request("BYE", route, cseq));
}

void SessionImpl::emit(CallState s, Originator o, Cause c) { emitEvent(CallStateEvent{s, o, std::move(c), true}); }

void SessionImpl::emitEvent(const CallStateEvent& e)
{
    if (gone())
        return;
    // Muted, Unmuted and Stream happen within a call and leave its state as it was.
    if (e.state != CallState::Muted && e.state != CallState::Unmuted && e.state != CallState::Stream)
        state_ = e.state;
    ua_->emitCallState(shared(), e);
}

void SessionImpl::finish(CallState s, Originator o, Cause c)
{
    // The first end wins; a later one returns here and reports nothing.
    if (phase_ == Phase::Terminated || gone())
        return;
    const bool inviteOpen = inviteTx_ && inviteTx_->state != ClientTx::State::Done;
    // Set before the timers stop and the media closes, so that whatever they call back finds the
    // call already over.
    phase_ = Phase::Terminated;
    answer2xx_.stop();
    sessionTimer_.stop();
    auto pending = modifier_.stop();
    if (media_)
        media_->close();
    // The map may hold the last reference, so this one must exist before the erase.
    auto self = shared();
    // An open INVITE keeps its entry, which onDone removes later. The comparison spares another
    // session stored under the same key.
    if (!inviteOpen) {
        auto it = ua_->sessions.find(key());
        if (it != ua_->sessions.end() && it->second == self)
            ua_->sessions.erase(it);
    }
    if (!inviteBranch_.empty())
        ua_->serverInvites.erase(inviteBranch_);
    emit(s, o, std::move(c));
    // A hold or unhold that was waiting is over too.
    if (pending && !gone())
        pending();
}

void SessionImpl::detach()
{
    // Cuts the session off from the agent: no BYE is sent and no listener is told. ua_ is cleared
    // last, and callbacks that still arrive must check gone() before they use it.
    answer2xx_.stop();
    sessionTimer_.stop();
    modifier_.stop();
    if (media_)
        media_->close();
    inviteTx_.reset();
    referSubs_.clear();
    infos_.clear();
    phase_ = Phase::Terminated;
    ua_ = nullptr;
}

} // namespace tvy::sip
