/*
 * Sends queued INFO requests one by one, from push() when idle and from answered() after that.
 */
#include "platform/sip/info_queue.h"

namespace tvy::sip {

InfoQueue::InfoQueue(std::function<bool()> canSend, std::function<void(const Info&)> send)
    : canSend_(std::move(canSend)), send_(std::move(send))
{
}

void InfoQueue::push(Info info)
{
    queue_.push_back(std::move(info));
    if (!inFlight_)
        sendNext();
}

void InfoQueue::answered() { sendNext(); }

void InfoQueue::sendNext()
{
    if (queue_.empty() || !canSend_()) {
        inFlight_ = false;
        return;
    }
    // The state is settled before send_ runs, so a push() from within it only queues.
    inFlight_ = true;
    Info info = std::move(queue_.front());
    queue_.pop_front();
    send_(info);
}

} // namespace tvy::sip
