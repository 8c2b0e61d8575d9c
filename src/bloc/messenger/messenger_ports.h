#pragma once

// What the dialog list needs of the rest of the program: the signed-in user,
// the messenger service's lists and actions, the drafts the repository
// announces, the removal of a dialog's media, and the main window it reports
// to. src/main fills the main window's side; the repository side has its own
// adapter (messenger_repository_source.h).

#include "models/events/core_stream_events.h"
#include "models/account/user.h"
#include "models/messenger/messenger_dialog.h"
#include "platform/async/task.h"
#include "repositories/messenger/messenger_api_repository.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tvy {

class MessengerListSource {
public:
    template <class T>
    using OnUpdate = std::function<void(const T&)>;

    virtual ~MessengerListSource() = default;

    virtual std::optional<User> getUser() = 0;

    // The cached first page (all channels) and queue count: answered at once
    // while fresh; the background refresh arrives through `onUpdate`.
    virtual Task<MessengerProjectDialogsResult> getCachedOpenedDialogsByManager(
        OnUpdate<MessengerProjectDialogsResult> onUpdate) = 0;
    virtual Task<std::int64_t> getCachedDialogsWithoutManager(OnUpdate<std::int64_t> onUpdate) = 0;
    virtual Task<MessengerProjectDialogsResult> getOpenedDialogsByManager(
        MessengerProjectDialogChannel channel = MessengerProjectDialogChannel::all,
        std::optional<std::int64_t> limit = std::nullopt, std::optional<std::int64_t> offset = std::nullopt) = 0;
    virtual Task<void> updateCachedOpenedDialogs(MessengerProjectDialogsResult result) = 0;
    virtual Task<MessengerProjectDialogsResult> getProjectDialogs(MessengerProjectDialogChannel channel,
                                                                  std::int64_t offset) = 0;
    virtual Task<MessengerProjectDialogsResult> getClosedDialogs(MessengerProjectDialogChannel channel,
                                                                 std::int64_t offset) = 0;

    virtual Task<std::string> assignFreeDialogToManager() = 0;
    virtual Task<bool> closeDialog(std::string dialogId) = 0;
    virtual Task<bool> transferDialog(std::string dialogId, std::optional<std::string> message,
                                      std::int64_t projectId, std::string toManagerId) = 0;

    virtual Task<std::string> getExternalClientIdByDialogId(std::string dialogId) = 0;
    virtual Task<MessengerDialog> findOpenDialogByExternalClientId(std::string externalClientId) = 0;
    virtual Task<void> initiateNewDialogByManager(std::string externalClientId, std::string text) = 0;

    // The drafts and sent messages of the dialogs; the returned function
    // stops the delivery.
    virtual std::function<void()> listenDrafts(std::function<void(const MessengerDraft&)> listener) = 0;
    // Deletes the dialog's media rows and folder in the background.
    virtual void removeMedia(std::string dialogId) = 0;
};

// The main window as the dialog list sees it.
class MessengerMainWindow {
public:
    virtual ~MessengerMainWindow() = default;
    // The republished real-time events and dialog links; the returned
    // function stops the delivery.
    virtual std::function<void()> listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener) = 0;
    // The dialog whose chat is open, "" when none.
    virtual std::string openChatDialogId() const = 0;
    virtual void setOpenChatDialogId(std::string dialogId) = 0;
    // The unread badge of the messenger page and the taskbar.
    virtual void reportDialogsCount(std::int64_t count) = 0;
    // A load finished: a pending dialog link may come now.
    virtual void reportReady() = 0;
};

} // namespace tvy
