/*
 * Subscribes to the core events and the drafts, turns each into the list's own event type and
 * keeps the two functions that end the delivery. Starting again ends the earlier pair first.
 */
#include "bloc/messenger/messenger_feeds.h"

#include <utility>

namespace tvy {

void MessengerFeeds::start(std::function<void(MessengerLiveEvent)> live,
                           std::function<void(MessengerUpdateDialogDraftEvent)> draft)
{
    stop();
    stopLive_ = mainWindow_.listenCoreEvents(
        [live = std::move(live)](const CoreStreamEvent& event) { live(messengerLiveEvent(event)); });
    stopDrafts_ = source_.listenDrafts([draft = std::move(draft)](const MessengerDraft& d) {
        draft(MessengerUpdateDialogDraftEvent{
            {}, d.dialogId, d.text, d.restoreLastMessage, d.restoreDirection, d.restoreLastMessageTime});
    });
}

void MessengerFeeds::stop()
{
    // Emptied before the call, so a second stop(), such as the destructor's, finds nothing left to
    // call.
    if (auto s = std::exchange(stopLive_, nullptr))
        s();
    if (auto s = std::exchange(stopDrafts_, nullptr))
        s();
}

} // namespace tvy
