#pragma once

// The answers to our INVITE. The first provisional answer with a To tag
// names the early dialog, the first with SDP is applied so that the
// network's tones and announcements are heard (early media), and a CANCEL
// asked for before any answer leaves at the first one (RFC 3261 9.1). Every
// 2xx gets its ACK; the first one, while the call is wanted, confirms the
// session, and its SDP is the answer to our offer unless an early one is in
// place already. A failure ends the call with its cause.

#include "platform/async/task.h"
#include "platform/sip/dialog.h"
#include "platform/sip/invite_acks.h"
#include "platform/sip/media_handler.h"
#include "platform/sip/message.h"
#include "platform/sip/session_host.h"
#include "platform/sip/session_timer.h"
#include "platform/sip/user_agent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tvy::sip {

class InviteAnswers {
public:
    // What the answers need of their session, besides what every part may ask.
    class Host : public SessionHost {
    public:
        // Our INVITE waits for its final answer, and the call goes on.
        virtual bool calling() const = 0;
        // The CSeq of our INVITE as last sent (a retry with credentials takes the next).
        virtual std::uint32_t inviteSeq() const = 0;
        // A 2xx made the dialog: the session is confirmed.
        virtual void confirm() = 0;
        virtual void cancelInvite() = 0;
        // A new offer to the far side, as its final answer differs from the early one.
        virtual void reoffer() = 0;
        // The call ends with `s`, told to the listeners.
        virtual void finish(CallState s, Originator o, Cause c) = 0;
        // The call ends as the agent's own hang-up would end it.
        virtual void terminate(int status, const std::string& reason) = 0;
    };

    // `dialog` takes the early dialog's tag and the route of the 2xx that made
    // it; `timer` is set up by that 2xx; `acks` acknowledges every 2xx.
    InviteAnswers(Host& host, Dialog& dialog, SessionTimer& timer, InviteAcks acks);

    // An answer to our INVITE, provisional or final.
    void onResponse(const Message& r);
    // The call ended before any answer came: it is cancelled at the first one.
    void cancelAtFirstAnswer() { cancelPending_ = true; }
    // The far side's media arrived: while our INVITE waits, that is early
    // media, reported once as the far side's stream.
    void remoteMediaStarted();
    // The far side's answer to our offer (in the answer to our INVITE, or in
    // the ACK of our 2xx to an INVITE without an offer). One the media
    // refuses ends the call with 488; once it is applied the far side's
    // stream is reported, when `reportStream`.
    Task<void> applyAnswer(std::string sdp, bool reportStream = true);

private:
    void on2xx(const Message& r);
    Task<void> applyEarlyAnswer(std::string sdp);

    Host& host_;
    Dialog& dialog_;
    SessionTimer& timer_;
    InviteAcks acks_;
    bool early_ = false, cancelPending_ = false;
    // The SDP of the provisional answer that was applied, and whether the
    // media it brought was reported.
    std::string earlyAnswer_;
    bool earlyMediaReported_ = false;
};

} // namespace tvy::sip
