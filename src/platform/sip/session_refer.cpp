// REFER in both directions (RFC 3515, Replaces of RFC 3891) and the NOTIFYs
// that report its progress; the subscriptions themselves are in
// refer_parts.h.

#include "platform/sip/message_helpers.h"
#include "platform/sip/session_impl.h"

namespace tvy::sip {

std::shared_ptr<ReferSubscriber> SessionImpl::refer(const std::string& target, const ReferOptions& options)
{
    if (gone() || phase_ != Phase::Confirmed)
        return nullptr;
    std::string uri = ua_->normalizeTarget(target);
    if (options.replaces) {
        const auto& r = *options.replaces;
        // The dialog's id sits in the header part of the URI, so its ';' and '=' are encoded lest
        // they be read as parts of the URI itself.
        uri += "?Replaces=" + percentEncode(r.callId + ";to-tag=" + r.toTag + ";from-tag=" + r.fromTag);
    }
    Message req = dialog_.request("REFER");
    req.addHeader("Refer-To", "<" + uri + ">");
    req.addHeader("Contact", ua_->contactHeader());
    for (const auto& line : options.extraHeaders)
        addHeaderLine(req, line);
    auto sub = std::make_shared<ReferSubscriber>();
    const std::uint32_t seq = dialog_.localSeq;
    // Added before the REFER is sent, so that a refusal finds the entry to forget. The key is read
    // after request() has built the REFER.
    referSubs_.add(seq, sub);
    ua_->transactions.send(
        req,
        [w = weak(), sub, seq](const Message& r) {
            // Refused: no NOTIFY will follow.
            if (r.status >= 300)
                if (auto s = w.lock(); s && !s->gone())
                    s->referSubs_.forget(seq);
            // Runs even when the session is gone: the callback holds sub itself, while referSubs_
            // is reached only through a live session.
            ReferSubscriptions::tellAnswer(*sub, r);
        },
        nextSeq());
    return sub;
}

void SessionImpl::onNotify(const Message& req)
{
    // Answered before the listeners run, so that the peer has its 200 even if one of them ends the
    // session.
    ua_->respond(req, 200, "OK");
    auto self = shared();
    ua_->forListeners([&](Listener* l) { l->newNotify(self, req); });
    if (!gone())
        referSubs_.onNotify(req);
}

void SessionImpl::onRefer(const Message& req)
{
    std::shared_ptr<IncomingReferRequest> refer;
    if (phase_ == Phase::Confirmed)
        refer = IncomingReferRequest::from(req, [w = weak()](const std::function<void(Message&)>& fill) {
            // The refer request can outlive the session; false then means that no NOTIFY was sent.
            auto s = w.lock();
            if (!s || s->gone() || s->phase_ == Phase::Terminated)
                return false;
            Message n = s->dialog_.request("NOTIFY");
            fill(n);
            s->ua_->transactions.send(n, [](const Message&) {}, s->nextSeq());
            return true;
        });
    // Still null when the session is not Confirmed, so that case gets the 400 too.
    if (!refer) {
        ua_->respond(req, 400, "Bad Refer-To");
        return;
    }
    bool accepted = false;
    auto self = shared();
    // The first listener to accept takes the REFER; the || keeps later ones from being asked.
    ua_->forListeners([&](Listener* l) { accepted = accepted || l->newRefer(self, refer); });
    if (gone())
        return;
    if (!accepted) {
        ua_->respond(req, 603, "Declined");
        return;
    }
    // The 202 goes out before the first NOTIFY, which reports on a REFER already accepted.
    ua_->respond(req, 202, "Accepted");
    refer->notify(100, "Trying");
}

} // namespace tvy::sip
