#pragma once

// One-way message channels between threads that share nothing else.
//
// A ReceivePort lives in the thread that reads it; its SendPort can be copied
// to any thread. A message is moved into an event of the receiving thread, so
// both sides only ever see their own copy. Once the ReceivePort is closed (or
// destroyed), sends fail quietly and messages still queued are dropped.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace tvy {

namespace detail {

QEvent::Type portEventType();

class PortReceiver final : public QObject {
public:
    std::function<void(QEvent*)> onEvent;
    bool closed = false;
    int depth = 0;

    bool event(QEvent* e) override
    {
        if (e->type() != portEventType())
            return QObject::event(e);
        if (!closed) {
            ++depth;
            struct Leave {
                int& d;
                ~Leave() { --d; }
            } leave{depth};
            onEvent(e);
        }
        return true;
    }
};

// The only state both sides see: who receives, guarded by a lock so that a
// send never races with the receiver going away.
struct PortState {
    std::mutex mutex;
    PortReceiver* receiver = nullptr;
};

template <class Msg>
struct PortEvent final : QEvent {
    explicit PortEvent(Msg m) : QEvent(portEventType()), msg(std::move(m)) {}
    Msg msg;
};

} // namespace detail

template <class Msg>
class ReceivePort;

template <class Msg>
class SendPort {
public:
    SendPort() = default;

    // Queues a copy of `msg` for the receiving thread; false when the port is
    // closed.
    bool send(Msg msg) const
    {
        if (!state_)
            return false;
        std::lock_guard lock(state_->mutex);
        if (!state_->receiver)
            return false;
        QCoreApplication::postEvent(state_->receiver, new detail::PortEvent<Msg>(std::move(msg)));
        return true;
    }

    bool isValid() const { return bool(state_); }

private:
    friend class ReceivePort<Msg>;
    explicit SendPort(std::shared_ptr<detail::PortState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::PortState> state_;
};

template <class Msg>
class ReceivePort {
public:
    // Made in the receiving thread; `handler` runs there, one message at a time.
    explicit ReceivePort(std::function<void(Msg)> handler)
        : state_(std::make_shared<detail::PortState>()), receiver_(new detail::PortReceiver())
    {
        receiver_->onEvent = [h = std::move(handler)](QEvent* e) {
            h(std::move(static_cast<detail::PortEvent<Msg>*>(e)->msg));
        };
        state_->receiver = receiver_;
    }
    ~ReceivePort() { close(); }
    ReceivePort(const ReceivePort&) = delete;
    ReceivePort& operator=(const ReceivePort&) = delete;

    SendPort<Msg> sendPort() const { return SendPort<Msg>(state_); }

    // Safe from within the port's own handler.
    void close()
    {
        if (!receiver_)
            return;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver = nullptr;
        }
        receiver_->closed = true;
        if (receiver_->depth > 0)
            receiver_->deleteLater();
        else
            delete receiver_; // drops the events still queued for it
        receiver_ = nullptr;
    }

private:
    std::shared_ptr<detail::PortState> state_;
    detail::PortReceiver* receiver_;
};

} // namespace tvy
