/*
 * Handles both ends of a call transfer. For a REFER we sent, its answer and the NOTIFYs become
 * callbacks on the subscriber, which is looked up by the REFER's CSeq. For one we received, from()
 * reads the target and Replaces out of Refer-To, and notify() reports progress until a final
 * status has gone out. Both ends use the same NOTIFY form: a refer event with that CSeq as its id
 * and a status line as its body.
 */
#include "platform/sip/refer_parts.h"

#include "platform/sip/message_helpers.h"

#include <cstdlib>

namespace tvy::sip {

void ReferSubscriptions::tellAnswer(const ReferSubscriber& sub, const Message& answer)
{
    if (answer.status < 200)
        return;
    if (answer.status < 300) {
        if (sub.requestSucceeded)
            sub.requestSucceeded(answer.status);
    } else if (sub.requestFailed) {
        sub.requestFailed({answer.status, answer.reason});
    }
}

void ReferSubscriptions::onNotify(const Message& notify)
{
    std::string event = notify.headerOr("Event");
    if (event.substr(0, 5) != "refer")
        return;
    // The event's parameters are hung on a dummy address so that parseNameAddr() can read them:
    // "refer;id=7" becomes "<sip:x@x>;id=7" and gives key 7. Without a semicolon a lone "e" fills
    // the place and the id stays empty.
    auto ev = parseNameAddr("<sip:x@x>;" +
                            (event.find(';') == std::string::npos ? std::string("e") : event.substr(event.find(';') + 1)));
    std::string id = ev ? ev->param("id") : std::string{};
    auto it = subs_.end();
    if (!id.empty())
        it = subs_.find(std::uint32_t(std::strtoul(id.c_str(), nullptr, 10)));
    else if (!subs_.empty())
        it = std::prev(subs_.end());
    if (it == subs_.end())
        return;
    // This copy keeps the subscriber alive past the erase below, which comes before the callbacks
    // so that they find the map up to date.
    auto sub = it->second;
    auto [code, reason] = parseSipfrag(notify.body);
    const bool terminated = trim(notify.headerOr("Subscription-State")).substr(0, 10) == "terminated";
    if (code >= 200 || terminated)
        subs_.erase(it);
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

IncomingReferRequest::IncomingReferRequest(Message req, NameAddr target, SendNotify send)
    : req_(std::move(req)), target_(std::move(target)), send_(std::move(send))
{
}

std::shared_ptr<IncomingReferRequest> IncomingReferRequest::from(const Message& refer, SendNotify send)
{
    const std::string* referTo = refer.header("Refer-To");
    auto target = referTo ? parseNameAddr(*referTo) : std::nullopt;
    if (!target)
        return nullptr;
    std::shared_ptr<IncomingReferRequest> r(new IncomingReferRequest(refer, *target, std::move(send)));
    r->referSeq_ = parseCSeq(refer.headerOr("CSeq"))->number;
    // Refer-To: <sip:b@host?Replaces=callid%3Bto-tag%3Dx%3Bfrom-tag%3Dy>
    const std::string& hdrs = target->uri.headers;
    for (std::size_t pos = 0; pos < hdrs.size();) {
        std::size_t amp = hdrs.find('&', pos);
        std::string_view part(hdrs.data() + pos, (amp == std::string::npos ? hdrs.size() : amp) - pos);
        // An empty Replaces, just the nine characters of name and equals sign, is passed over. The
        // value is unescaped only after the split at "&", since an escaped one belongs to the
        // value.
        if (part.size() > 9 && iequals(part.substr(0, 9), "Replaces="))
            r->replaces_ = parseReplaces(unescape(part.substr(9)));
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    return r;
}

void IncomingReferRequest::notify(int status, const std::string& reason)
{
    if (done_ || !send_)
        return;
    const bool final = status >= 200;
    const bool sent = send_([&](Message& n) {
        n.addHeader("Event", "refer;id=" + std::to_string(referSeq_));
        n.addHeader("Subscription-State", final ? "terminated;reason=noresource" : "active;expires=60");
        n.addHeader("Content-Type", "message/sipfrag;version=2.0");
        n.body = "SIP/2.0 " + std::to_string(status) + " " + reason + "\r\n";
    });
    // A final status that could not be sent leaves done_ false, so it may be reported again.
    if (sent && final)
        done_ = true;
}

} // namespace tvy::sip
