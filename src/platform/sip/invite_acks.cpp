/*
 * Acknowledges each 2xx to an INVITE and keeps the ACK as sent, so that a repeated 2xx gets the
 * same one back. The first wanted 2xx fills the dialog; the others go through acknowledgeFork(),
 * keyed by their To tag.
 */
#include "platform/sip/invite_acks.h"

namespace tvy::sip {

namespace {

// The route of a 2xx: its own target (else the one we sent the INVITE to)
// and its To tag.
DialogRoute routeOf(const Message& ok, const std::string& tag, const Dialog& dialog)
{
    DialogRoute route = Dialog::routeFrom(ok, /*reverse=*/true);
    if (route.remoteTarget.empty())
        route.remoteTarget = dialog.route.remoteTarget;
    route.remoteTag = tag;
    return route;
}

} // namespace

InviteAcks::InviteAcks(std::function<Message(Message)> sendAck, std::function<void(const Message&)> resend,
                       std::function<void(const DialogRoute&, std::uint32_t cseq)> bye)
    : sendAck_(std::move(sendAck)), resend_(std::move(resend)), bye_(std::move(bye))
{
}

bool InviteAcks::acknowledge(const Message& ok, Dialog& dialog, std::uint32_t inviteSeq, bool wanted)
{
    auto to = parseNameAddr(ok.headerOr("To"));
    const std::string tag = to ? to->tag() : std::string{};
    // An empty method means that no 2xx has made the dialog yet.
    if (!dialogAck_.method.empty()) {
        if (tag == dialog.route.remoteTag)
            resend_(dialogAck_);
        else
            acknowledgeFork(ok, tag, dialog, inviteSeq);
        return false;
    }
    if (!wanted) {
        acknowledgeFork(ok, tag, dialog, inviteSeq);
        return false;
    }
    // The route must be set first, as request() with a null route reads it from the dialog.
    dialog.route = routeOf(ok, tag, dialog);
    dialogAck_ = sendAck_(dialog.request("ACK", nullptr, inviteSeq));
    return true;
}

void InviteAcks::acknowledgeFork(const Message& ok, const std::string& tag, Dialog& dialog, std::uint32_t inviteSeq)
{
    // A fork seen before gets its ACK again but no second BYE.
    if (auto it = forkAcks_.find(tag); it != forkAcks_.end()) {
        resend_(it->second);
        return;
    }
    const DialogRoute fork = routeOf(ok, tag, dialog);
    forkAcks_[tag] = sendAck_(dialog.request("ACK", &fork, inviteSeq));
    // The fork's BYE takes the number after the INVITE's, without touching the dialog's own count.
    bye_(fork, inviteSeq + 1);
}

} // namespace tvy::sip
