#include "bloc/messenger/live_handlers.h"

#include "bloc/messenger/dialog_rows.h"
#include "bloc/messenger/dialog_tabs.h"
#include "bloc/messenger/messenger_live_events.h"
#include "bloc/messenger/messenger_prompts.h"
#include "bloc/messenger/open_chat.h"
#include "bloc/messenger/opened_cache.h"
#include "bloc/messenger/queue_returns.h"

namespace tvy {

using namespace dialog_rows;
namespace prompts = messenger_prompts;

// A taken dialog, a chat message and a closed dialog come with the page of a
// full load.

void LiveHandlers::handle(const MessengerGetFreeDialogWSSEvent& event, Emitter<State>&)
{
    log.d(ports_.tag, "_getFreeDialogWSS");
    ports_.load(realtimeLoad(event.page));
}

void LiveHandlers::handle(const MessengerChatMessageWSSEvent& event, Emitter<State>&)
{
    log.d(ports_.tag, "_chatMessageWSS");
    ports_.load(realtimeLoad(readInOpenChat(event.page, ports_.chat.id())));
}

void LiveHandlers::handle(const MessengerCloseDialogWSSEvent& event, Emitter<State>&)
{
    log.d(ports_.tag, "_closeDialogWSS dialogId:" + event.dialogId);
    ports_.source.removeMedia(event.dialogId);
    ports_.load(realtimeLoad(event.page, event.dialogId));
}

void LiveHandlers::handle(const MessengerDialogAutoClosedWSSEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_dialogAutoClosedWSS dialogId:" + event.dialogId);
    const MessengerLoadedState* s = loaded();
    if (!s)
        return;
    if (ports_.chat.leave(event.dialogId)) {
        ports_.present(emitter, ports_.cache.withOpened(*s, without(s->openedDialogs, event.dialogId)),
                       prompts::chatAutoClosed());
        ports_.source.removeMedia(event.dialogId);
        return;
    }
    ports_.source.removeMedia(event.dialogId);
    ports_.load(realtimeLoad(event.page, event.dialogId));
}

void LiveHandlers::handle(const MessengerDialogReturnedToQueueWSSEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_dialogReturnedToQueueWSS dialogId:" + event.dialogId);
    ports_.returns.returned(event.dialogId);
    if (ports_.chat.leave(event.dialogId))
        ports_.present(emitter, std::nullopt, prompts::chatReturnedToQueue());
    const MessengerLoadedState* s = loaded();
    if (!s)
        return;
    MessengerLoadedState next = ports_.cache.withOpened(*s, without(s->openedDialogs, event.dialogId));
    DialogTabs::drop(next, MessengerScopeTab::all, event.dialogId);
    emitter(std::move(next));
}

void LiveHandlers::handle(const MessengerDialogCounterClearedWSSEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_dialogCounterClearedWSS dialogId:" + event.dialogId);
    if (const MessengerLoadedState* s = loaded())
        emitter(ports_.cache.withOpened(*s, read(s->openedDialogs, event.dialogId)));
}

void LiveHandlers::handle(const MessengerDialogsAccessChangedEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, std::string("_dialogsAccessChanged hasAccess:") + (event.hasAccess ? "true" : "false"));
    const MessengerLoadedState* s = loaded();
    if (!s || event.hasAccess == s->hasAccessToAllDialogs)
        return;
    const MessengerLoadSecondaryTabsEvent load{{}, s->projectDialogsChannel, s->archivedDialogsChannel};
    emitChangedFrom<MessengerLoadedState>(ports_.state(), emitter, [&](MessengerLoadedState& l) {
        l.hasAccessToAllDialogs = event.hasAccess;
        if (!event.hasAccess)
            DialogTabs::clearLocked(l);
    });
    if (event.hasAccess)
        ports_.add(load);
}

void LiveHandlers::handle(const MessengerUpdateDialogDraftEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_updateDialogDraft dialogId:" + event.dialogId);
    const MessengerLoadedState* s = loaded();
    if (!s)
        return;
    const Draft draft{event.dialogId, event.draftText, event.lastMessage, event.direction, event.lastMessageTime};
    bool openedChanged = false;
    bool projectChanged = false;
    auto opened = withDraft(s->openedDialogs, draft, openedChanged);
    auto project = withDraft(s->projectDialogs, draft, projectChanged);
    if (!openedChanged && !projectChanged)
        return;
    MessengerLoadedState next = openedChanged ? ports_.cache.withOpened(*s, std::move(opened)) : *s;
    next.projectDialogs = std::move(project);
    emitter(std::move(next));
}

} // namespace tvy
