/*
 * Builds the requests sent inside a dialog and reads the route from the message that set it up.
 * The tags go onto copies of the two parties, so the stored ones stay without tags.
 */
#include "platform/sip/dialog.h"

#include "platform/sip/message_helpers.h"

#include <algorithm>

namespace tvy::sip {

DialogRoute Dialog::routeFrom(const Message& m, bool reverse)
{
    DialogRoute d;
    if (auto c = firstContactUri(m))
        d.remoteTarget = *c;
    for (const auto& v : m.headerValues("Record-Route"))
        for (auto part : splitList(v))
            d.routeSet.push_back(std::string(part));
    if (reverse)
        std::reverse(d.routeSet.begin(), d.routeSet.end());
    return d;
}

Message Dialog::request(const std::string& method, const DialogRoute* via, std::optional<std::uint32_t> cseq)
{
    const DialogRoute& d = via ? *via : route;
    Message req;
    req.method = method;
    req.uri = d.remoteTarget;
    for (const auto& r : d.routeSet)
        req.addHeader("Route", r);
    NameAddr from = localUri;
    from.setParam("tag", localTag);
    NameAddr to = remoteUri;
    if (!d.remoteTag.empty())
        to.setParam("tag", d.remoteTag);
    req.addHeader("From", from.toString());
    req.addHeader("To", to.toString());
    req.addHeader("Call-ID", callId);
    // Only a call without `cseq` uses up a number, the first being 1. An ACK passes its INVITE's
    // number and leaves localSeq alone.
    req.addHeader("CSeq", std::to_string(cseq ? *cseq : ++localSeq) + " " + method);
    return req;
}

} // namespace tvy::sip
