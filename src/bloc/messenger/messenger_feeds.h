#pragma once

// What the dialog list follows while it lives: the real-time events the main
// window republishes, as the list's own events, and the drafts the
// repository announces. Stopped by the controller's close() (or its end);
// nothing comes after that.

#include "bloc/messenger/messenger_live_events.h"
#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/messenger_state.h"

#include <functional>

namespace tvy {

class MessengerFeeds {
public:
    MessengerFeeds(MessengerMainWindow& mainWindow, MessengerListSource& source)
        : mainWindow_(mainWindow), source_(source)
    {
    }
    ~MessengerFeeds() { stop(); }
    MessengerFeeds(const MessengerFeeds&) = delete;
    MessengerFeeds& operator=(const MessengerFeeds&) = delete;

    void start(std::function<void(MessengerLiveEvent)> live,
               std::function<void(MessengerUpdateDialogDraftEvent)> draft);
    void stop();

private:
    MessengerMainWindow& mainWindow_;
    MessengerListSource& source_;
    std::function<void()> stopLive_;
    std::function<void()> stopDrafts_;
};

} // namespace tvy
