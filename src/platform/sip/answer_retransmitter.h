#pragma once

// Our 2xx to an INVITE, sent again until its ACK comes (RFC 3261 13.3.1.4):
// whatever our own transport, a proxy may carry the 2xx on over UDP. It goes
// out again at T1, 2*T1, ... up to T2; when no ACK came within the ACK
// time-out (64*T1), the owner hears it and ends the call.

#include "platform/async/clock.h"
#include "platform/sip/message.h"

#include <cstdint>
#include <functional>

namespace tvy::sip {

class AnswerRetransmitter {
public:
    // `send` puts the 2xx on the wire (the first time and every time after);
    // `noAck` is called once, after the retransmission has stopped, when the
    // ACK time-out passed without an ACK.
    AnswerRetransmitter(Millis t1, Millis t2, std::function<void(const Message&)> send, std::function<void()> noAck);

    // Sends `ok` (the answer to the INVITE of CSeq `cseq`) and keeps sending
    // it; a 2xx still waiting is replaced.
    void start(Message ok, std::uint32_t cseq, Millis ackTimeout);
    // An ACK of CSeq `cseq` came: true, and the 2xx is no longer sent, when
    // it is the one our 2xx waits for; false for any other (or a repeated)
    // ACK.
    bool acknowledge(std::uint32_t cseq);
    // Stops sending without telling anybody.
    void stop();
    bool waiting() const { return waiting_; }

private:
    void resend();

    Millis t1_, t2_;
    std::function<void(const Message&)> send_;
    std::function<void()> noAck_;
    Message ok_;
    std::uint32_t cseq_ = 0;
    bool waiting_ = false;
    Millis interval_{0};
    Timer resendTimer_, ackTimer_;
};

} // namespace tvy::sip
