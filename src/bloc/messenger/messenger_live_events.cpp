/*
 * Translates the program-wide stream events into the dialog list's own and prepares the pages they
 * carry for loading. messengerLiveEvent() picks the translation by the event's type;
 * realtimeLoad() and readInOpenChat() then work on the page inside, without touching shared state.
 */
#include "bloc/messenger/messenger_live_events.h"

namespace tvy {

namespace {

MessengerWSSPage page(const CoreDialogsSnapshot& s)
{
    return MessengerWSSPage{s.openedDialogs, s.total, s.hasMore, s.dialogsWithoutManagerCount};
}

// std::visit needs a call for every alternative of CoreStreamEvent, so a new alternative needs an
// overload here. The results are filled by position: reordering an event's fields changes what
// these lines assign.
struct ToLive {
    MessengerLiveEvent operator()(const NewDialogNotificationWSSCoreEvent& e) const
    {
        return MessengerUpdateDialogsWithoutManagerEvent{{}, e.dialogsWithoutManagerCount};
    }
    MessengerLiveEvent operator()(const DialogTakenNotificationWSSCoreEvent& e) const
    {
        return MessengerGetFreeDialogWSSEvent{{}, page(e.dialogs)};
    }
    MessengerLiveEvent operator()(const DialogClosedNotificationWSSCoreEvent& e) const
    {
        return MessengerCloseDialogWSSEvent{{}, page(e.dialogs), e.dialogId};
    }
    MessengerLiveEvent operator()(const DialogAutoClosedNotificationWSSCoreEvent& e) const
    {
        return MessengerDialogAutoClosedWSSEvent{{}, page(e.dialogs), e.dialogId};
    }
    MessengerLiveEvent operator()(const DialogReturnedToQueueNotificationWSSCoreEvent& e) const
    {
        return MessengerDialogReturnedToQueueWSSEvent{{}, e.dialogId};
    }
    MessengerLiveEvent operator()(const ChatMessageWSSCoreEvent& e) const
    {
        return MessengerChatMessageWSSEvent{{}, page(e.dialogs)};
    }
    MessengerLiveEvent operator()(const CoreOpenDialogFromDeepLinkEvent& e) const
    {
        return MessengerOpenDialogFromDeepLinkEvent{{}, e.projectId, e.dialogId};
    }
    MessengerLiveEvent operator()(const DialogCounterClearedWSSCoreEvent& e) const
    {
        return MessengerDialogCounterClearedWSSEvent{{}, e.dialogId};
    }
    MessengerLiveEvent operator()(const ProjectDialogsAccessChangedWSSCoreEvent& e) const
    {
        return MessengerDialogsAccessChangedEvent{{}, e.hasAccess};
    }
};

} // namespace

MessengerLiveEvent messengerLiveEvent(const CoreStreamEvent& event) { return std::visit(ToLive{}, event); }

MessengerLoadEvent realtimeLoad(const MessengerWSSPage& page, std::optional<std::string> closedDialogId)
{
    // The page is copied, so the caller may go on using it; closedDialogId stays empty when no
    // dialog was closed.
    return MessengerLoadEvent{
        {}, page.openedDialogs, page.total, page.hasMore, page.dialogsWithoutManager, std::move(closedDialogId)};
}

MessengerWSSPage readInOpenChat(MessengerWSSPage page, const std::string& openChat)
{
    // Works on the by-value copy: a dialog with 3 unread messages comes back with 0, while an
    // lvalue passed by the caller keeps its 3. The page's total and queue count are left as they
    // are.
    if (!openChat.empty())
        for (MessengerDialog& d : page.openedDialogs)
            if (d.id == openChat)
                d.unreadCount = 0;
    return page;
}

} // namespace tvy
