// REFER in both directions (RFC 3515, Replaces of RFC 3891) and the NOTIFYs
// that report its progress. A subscription ends with its final NOTIFY.

#include "platform/sip/user_agent_impl.h"

namespace tvy::sip {

class SessionImpl::IncomingReferImpl final : public IncomingRefer {
public:
    std::weak_ptr<SessionImpl> session;
    Message req;
    NameAddr targetAddr;
    std::optional<ReplacesTarget> rep;
    std::uint32_t referSeq = 0;
    bool done = false;

    const NameAddr& target() const override { return targetAddr; }
    std::optional<ReplacesTarget> replaces() const override { return rep; }
    const Message& request() const override { return req; }
    void notify(int status, const std::string& reason) override
    {
        auto s = session.lock();
        if (!s || s->gone() || done || s->phase_ == Phase::Terminated)
            return;
        if (status >= 200)
            done = true;
        Message n = s->inDialogRequest("NOTIFY");
        n.addHeader("Event", "refer;id=" + std::to_string(referSeq));
        n.addHeader("Subscription-State", status >= 200 ? "terminated;reason=noresource" : "active;expires=60");
        n.addHeader("Content-Type", "message/sipfrag;version=2.0");
        n.body = "SIP/2.0 " + std::to_string(status) + " " + reason + "\r\n";
        s->ua_->sendRequest(n, [](const Message&) {}, s->nextSeq());
    }
};

std::shared_ptr<ReferSubscriber> SessionImpl::refer(const std::string& target, const ReferOptions& options)
{
    if (gone() || phase_ != Phase::Confirmed)
        return nullptr;
    std::string uri = ua_->normalizeTarget(target);
    if (options.replaces) {
        const auto& r = *options.replaces;
        uri += "?Replaces=" + percentEncode(r.callId + ";to-tag=" + r.toTag + ";from-tag=" + r.fromTag);
    }
    Message req = inDialogRequest("REFER");
    req.addHeader("Refer-To", "<" + uri + ">");
    req.addHeader("Contact", ua_->contactHeader());
    for (const auto& line : options.extraHeaders)
        addHeaderLine(req, line);
    auto sub = std::make_shared<ReferSubscriber>();
    const std::uint32_t seq = localSeq_;
    referSubs_[seq] = sub;
    ua_->sendRequest(
        req,
        [w = weak(), sub, seq](const Message& r) {
            if (r.status < 200)
                return;
            if (r.status < 300) {
                if (sub->requestSucceeded)
                    sub->requestSucceeded(r.status);
                return;
            }
            // Refused: no NOTIFY will follow.
            if (auto s = w.lock(); s && !s->gone())
                s->referSubs_.erase(seq);
            if (sub->requestFailed)
                sub->requestFailed({r.status, r.reason});
        },
        nextSeq());
    return sub;
}

void SessionImpl::onNotify(const Message& req)
{
    ua_->respond(req, 200, "OK");
    auto self = shared();
    ua_->forListeners([&](Listener* l) { l->newNotify(self, req); });
    if (gone())
        return;
    std::string event = req.headerOr("Event");
    if (event.substr(0, 5) != "refer")
        return;
    auto ev = parseNameAddr("<sip:x@x>;" +
                            (event.find(';') == std::string::npos ? std::string("e") : event.substr(event.find(';') + 1)));
    std::string id = ev ? ev->param("id") : std::string{};
    auto it = referSubs_.end();
    if (!id.empty())
        it = referSubs_.find(std::uint32_t(std::strtoul(id.c_str(), nullptr, 10)));
    else if (!referSubs_.empty())
        it = std::prev(referSubs_.end());
    if (it == referSubs_.end())
        return;
    auto sub = it->second;
    auto [code, reason] = parseSipfrag(req.body);
    const bool terminated = trim(req.headerOr("Subscription-State")).substr(0, 10) == "terminated";
    if (code >= 200 || terminated)
        referSubs_.erase(it);
    if (code == 0)
        return;
    if (code == 100) {
        if (sub->trying)
            sub->trying(code, reason);
    } else if (code < 200) {
        if (sub->progress)
            sub->progress(code, reason);
    } else if (code < 300) {
        if (sub->accepted)
            sub->accepted(code, reason);
    } else if (sub->failed) {
        sub->failed({code, reason});
    }
}

void SessionImpl::onRefer(const Message& req)
{
    const std::string* referTo = req.header("Refer-To");
    auto target = referTo ? parseNameAddr(*referTo) : std::nullopt;
    if (!target || phase_ != Phase::Confirmed) {
        ua_->respond(req, 400, "Bad Refer-To");
        return;
    }
    auto refer = std::make_shared<IncomingReferImpl>();
    refer->session = weak();
    refer->req = req;
    refer->referSeq = parseCSeq(req.headerOr("CSeq"))->number;
    refer->targetAddr = *target;
    // Refer-To: <sip:b@host?Replaces=callid%3Bto-tag%3Dx%3Bfrom-tag%3Dy>
    const std::string& hdrs = target->uri.headers;
    for (std::size_t pos = 0; pos < hdrs.size();) {
        std::size_t amp = hdrs.find('&', pos);
        std::string_view part(hdrs.data() + pos, (amp == std::string::npos ? hdrs.size() : amp) - pos);
        if (part.size() > 9 && iequals(part.substr(0, 9), "Replaces="))
            refer->rep = parseReplaces(unescape(part.substr(9)));
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    bool accepted = false;
    auto self = shared();
    ua_->forListeners([&](Listener* l) { accepted = accepted || l->newRefer(self, refer); });
    if (gone())
        return;
    if (!accepted) {
        ua_->respond(req, 603, "Declined");
        return;
    }
    ua_->respond(req, 202, "Accepted");
    refer->notify(100, "Trying");
}

} // namespace tvy::sip
