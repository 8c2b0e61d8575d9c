#pragma once

// The ACKs of the 2xx answers to our INVITE (RFC 3261 13.2.2.4): the far
// side sends its 2xx again until an ACK reaches it, so every 2xx gets one,
// the same one each time. The first 2xx makes the dialog; a 2xx of another
// fork (another To tag), or one that came after we gave up (a CANCEL crossed
// it), is acknowledged and that call ended with BYE.

#include "platform/sip/dialog.h"
#include "platform/sip/message.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tvy::sip {

class InviteAcks {
public:
    // `sendAck` stamps an ACK, sends it and returns it as sent; `resend` sends
    // one again as it was; `bye` ends a fork's call with a BYE on its route
    // and CSeq.
    InviteAcks(std::function<Message(Message)> sendAck, std::function<void(const Message&)> resend,
               std::function<void(const DialogRoute&, std::uint32_t cseq)> bye);

    // A 2xx to our INVITE of CSeq `inviteSeq`. True when it makes the dialog:
    // the first, while the call is `wanted`; `dialog` then takes its tag and
    // route. Any other is acknowledged (again) and false.
    bool acknowledge(const Message& ok, Dialog& dialog, std::uint32_t inviteSeq, bool wanted);

private:
    void acknowledgeFork(const Message& ok, const std::string& tag, Dialog& dialog, std::uint32_t inviteSeq);

    std::function<Message(Message)> sendAck_;
    std::function<void(const Message&)> resend_;
    std::function<void(const DialogRoute&, std::uint32_t)> bye_;
    // The ACK of the 2xx that made the dialog, and of other forks' by To tag.
    Message dialogAck_;
    std::map<std::string, Message> forkAcks_;
};

} // namespace tvy::sip
