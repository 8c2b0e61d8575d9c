/*
 * Sends a 2xx at once and repeats it from a timer until acknowledge() gets the matching CSeq,
 * stop() is called or the ACK timer runs out. Each resend arms the next, and waiting_ tells
 * whether an answer is still open.
 */
#include "platform/sip/answer_retransmitter.h"

#include <algorithm>

namespace tvy::sip {

AnswerRetransmitter::AnswerRetransmitter(Millis t1, Millis t2, std::function<void(const Message&)> send,
                                         std::function<void()> noAck)
    : t1_(t1), t2_(t2), send_(std::move(send)), noAck_(std::move(noAck))
{
}

void AnswerRetransmitter::start(Message ok, std::uint32_t cseq, Millis ackTimeout)
{
    ok_ = std::move(ok);
    cseq_ = cseq;
    waiting_ = true;
    interval_ = t1_;
    send_(ok_);
    // The timers belong to this object and stop with it, so `this` stays valid.
    resendTimer_.startSingleShot(interval_, [this] { resend(); });
    ackTimer_.startSingleShot(ackTimeout, [this] {
        // Stopped first, so noAck_ finds waiting() false.
        stop();
        if (noAck_)
            noAck_();
    });
}

void AnswerRetransmitter::resend()
{
    if (!waiting_)
        return;
    send_(ok_);
    // With t1 = 500 and t2 = 4000 the gaps are 500, 1000, 2000, 4000, 4000.
    interval_ = std::min(interval_ * 2, t2_);
    resendTimer_.startSingleShot(interval_, [this] { resend(); });
}

bool AnswerRetransmitter::acknowledge(std::uint32_t cseq)
{
    if (!waiting_ || cseq != cseq_)
        return false;
    stop();
    return true;
}

void AnswerRetransmitter::stop()
{
    resendTimer_.stop();
    ackTimer_.stop();
    waiting_ = false;
    ok_ = Message{};
}

} // namespace tvy::sip
