// A session's side of its modification (session_modifier.h does the rest):
// what the modifier needs of the dialog, and the refresh by UPDATE that the
// session timer sends.

#include "platform/sip/message_helpers.h"
#include "platform/sip/session_impl.h"

namespace tvy::sip {

bool SessionImpl::hold(std::function<void()> answered) { return modifier_.hold(std::move(answered)); }

bool SessionImpl::unhold(std::function<void()> answered) { return modifier_.unhold(std::move(answered)); }

bool SessionImpl::sendUpdate()
{
    // Without a confirmed dialog there is nothing to refresh. The answer's callback checks this
    // again, since the session can end while the UPDATE is under way.
    if (gone() || phase_ != Phase::Confirmed)
        return false;
    Message req = dialog_.request("UPDATE");
    req.addHeader("Contact", ua_->contactHeader());
    if (sessionTimer_.active()) {
        req.addHeader("Supported", "timer");
        // In a request the sender is the UAC, so "uac" names us as the refresher of the next round
        // as well.
        sessionTimer_.addSessionExpires(req, "uac");
    }
    ua_->transactions.send(
        req,
        [w = weak()](const Message& r) {
            // The transaction may outlive the session, hence the weak pointer. Provisional answers
            // are skipped, and a late one must not restart the timer of an ended session.
            auto s = w.lock();
            if (!s || s->gone() || r.status < 200 || s->phase_ != Phase::Confirmed)
                return;
            if (r.status == 481 || r.status == 408) {
                s->dialogLost(r);
            } else if (r.status == 405 || r.status == 501) {
                // No UPDATE over there: the session is refreshed by re-INVITE.
                s->modifier_.refreshTarget(false);
            } else if (r.status < 300 && s->sessionTimer_.active()) {
                // A 2xx without Session-Expires restarts the interval in force. With
                // "1800;refresher=uac" the next refresh is ours again, 900 s from now.
                s->sessionTimer_.setup(r, true, false, s->ua_->settings.sessionExpires);
            }
        },
        nextSeq());
    return true;
}

// ---- SessionModifier::Host ----------------------------------------------------------

std::int64_t SessionImpl::configuredSessionExpires() const { return ua_->settings.sessionExpires; }

Message SessionImpl::reinvite()
{
    Message req = dialog_.request("INVITE");
    req.addHeader("Contact", ua_->contactHeader());
    return req;
}

void SessionImpl::send(const Message& req, std::function<void(const Message&)> onResponse)
{
    ua_->transactions.send(
        req,
        [w = weak(), onResponse = std::move(onResponse)](const Message& r) {
            if (auto s = w.lock(); s && !s->gone())
                onResponse(r);
        },
        nextSeq());
}

// An ACK repeats the CSeq number of the INVITE it confirms, so the caller hands that number in.
void SessionImpl::ack(std::uint32_t cseq) { ua_->transactions.sendAck(dialog_.request("ACK", nullptr, cseq)); }

void SessionImpl::respond(const Message& req, int status, const char* reason, std::function<void(Message&)> extra)
{
    ua_->respond(req, status, reason, {}, std::move(extra));
}

void SessionImpl::accept(const Message& req, const std::function<void(Message&)>& fill, bool answerInAck)
{
    Message ok = ua_->makeResponse(req, 200, "OK");
    ok.addHeader("Contact", ua_->contactHeader());
    fill(ok);
    // Of the requests answered here, INVITE is the one whose 2xx is confirmed by an ACK. Another
    // method's 200 is sent once, while the INVITE's goes to answer2xx_ with its CSeq number and a
    // time limit.
    if (req.method != "INVITE") {
        ua_->sendRaw(ok);
        return;
    }
    if (answerInAck)
        awaitingAckAnswer_ = true;
    const std::uint32_t cseq = parseCSeq(req.headerOr("CSeq"))->number;
    answer2xx_.start(std::move(ok), cseq, Millis{ua_->settings.transactionTimeoutMs});
}

void SessionImpl::reofferArrived(const Message& req)
{
    if (req.method == "INVITE") {
        // Holds the session while the listeners run, since one of them may end it; the gone()
        // check below then leaves the route alone.
        auto self = shared();
        ua_->forListeners([&](Listener* l) { l->newReinvite(self, req); });
    }
    // A target refresh: the far side may have moved.
    if (!gone())
        if (auto c = firstContactUri(req))
            dialog_.route.remoteTarget = *c;
}

void SessionImpl::dialogLost(const Message& answer)
{
    // The status of the answer that showed the loss, such as 481, becomes the cause the session
    // ends with.
    sendBye();
    finish(CallState::Ended, Originator::System, {answer.status, answer.reason});
}

} // namespace tvy::sip
