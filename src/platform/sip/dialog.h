#pragma once

// One dialog's identity and the requests inside it (RFC 3261 12): its
// Call-ID and tags, the two parties, where its requests go, and the CSeq
// numbers of both sides.

#include "platform/sip/message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy::sip {

// Where requests of one dialog go: the far side's target and route set.
struct DialogRoute {
    std::string remoteTarget;
    std::vector<std::string> routeSet;
    std::string remoteTag;
};

struct Dialog {
    std::string callId, localTag;
    // The two parties as the initial INVITE names them, without tags.
    NameAddr localUri, remoteUri;
    DialogRoute route;
    // The CSeq of our last request, and of the far side's.
    std::uint32_t localSeq = 0, remoteSeq = 0;

    // The target (first Contact) and route set (Record-Route) a message
    // names; the route of a response is `reverse`d, as it lists the proxies
    // from the far side. The remote tag is left empty.
    static DialogRoute routeFrom(const Message& m, bool reverse);
    // A request of the dialog on `via` (the dialog's own route when null),
    // with CSeq `cseq` or else the next of ours.
    Message request(const std::string& method, const DialogRoute* via = nullptr,
                    std::optional<std::uint32_t> cseq = std::nullopt);
    // A request of the far side with CSeq `cseq` comes in order (none came
    // before, or it is above the last).
    bool inOrder(std::uint32_t cseq) const { return remoteSeq == 0 || cseq > remoteSeq; }
};

} // namespace tvy::sip
