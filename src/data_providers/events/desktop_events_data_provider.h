#pragma once

// The desktop's real-time events: the notifications and messenger
// connections, and the dispatcher that turns each frame into one callback on
// every registered events record.

#include "data_providers/events/base_events_data_provider.h"
#include "data_providers/events/events_web_socket_channel.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

class NotificationsEventsWebSocketChannel final : public EventsWebSocketChannel {
public:
    using EventsWebSocketChannel::EventsWebSocketChannel;
};

class MessengerEventsWebSocketChannel final : public EventsWebSocketChannel {
public:
    using EventsWebSocketChannel::EventsWebSocketChannel;
};

class DesktopEventsDataProvider : public BaseEventsDataProvider {
public:
    struct Addresses {
        QString notifications; // configuration role wssMessageNotify
        QString messenger;     // configuration role wssMessageChat
        QString wssHost;       // configuration role wss
        EventsWebSocketChannel::Timing timing{};
        static Addresses fromConfig();
    };

    explicit DesktopEventsDataProvider(Addresses addresses);
    ~DesktopEventsDataProvider() override;

    // The signed-in user's project id and messenger id (none without one).
    void setup(std::int64_t projectId, const std::optional<std::string>& messengerId);
    void connect();
    void dispose(bool needReset = false);

    // The largest frame read: the biggest events (a new chat message with
    // its last messages and their media) take a few kilobytes. A larger
    // frame, or one nested too deep, is dropped and logged; the connection
    // stays.
    static constexpr std::size_t kMaxFrameBytes = 1024 * 1024;

    // One frame of either connection.
    void onData(const QString& frame, bool isText);

    EventsWebSocketChannel* notificationsChannel() const { return notifications_.get(); }
    EventsWebSocketChannel* messengerChannel() const { return messenger_.get(); }

private:
    void onChannelReconnected();

    Addresses addresses_;
    std::unique_ptr<NotificationsEventsWebSocketChannel> notifications_;
    std::unique_ptr<MessengerEventsWebSocketChannel> messenger_;
};

// The events provider of this platform.
std::unique_ptr<DesktopEventsDataProvider> EventsDataProvider();

} // namespace tvy
