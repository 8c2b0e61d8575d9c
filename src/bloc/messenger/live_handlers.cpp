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

namespace {

const MessengerLoadedState* loadedOf(const MessengerState& s) { return std::get_if<MessengerLoadedState>(&s); }

} // namespace

// A taken dialog, a chat message and a closed dialog come with the page of a
// full load.

LiveHandlers::Outcome LiveHandlers::handle(const State&, const MessengerGetFreeDialogWSSEvent& event)
{
    log.d(ports_.tag, "_getFreeDialogWSS");
    ports_.load(realtimeLoad(event.page));
    return {};
}

LiveHandlers::Outcome LiveHandlers::handle(const State&, const MessengerChatMessageWSSEvent& event)
{
    log.d(ports_.tag, "_chatMessageWSS");
    ports_.load(realtimeLoad(readInOpenChat(event.page, ports_.chat.id())));
    return {};
}

LiveHandlers::Outcome LiveHandlers::handle(const State&, const MessengerCloseDialogWSSEvent& event)
{
    log.d(ports_.tag, "_closeDialogWSS dialogId:" + event.dialogId);
    ports_.source.removeMedia(event.dialogId);
    ports_.load(realtimeLoad(event.page, event.dialogId));
    return {};
}

LiveHandlers::Outcome LiveHandlers::handle(const State& state, const MessengerDialogAutoClosedWSSEvent& event)
{
    log.d(ports_.tag, "_dialogAutoClosedWSS dialogId:" + event.dialogId);
    const MessengerLoadedState* s = loadedOf(state);
    if (!s)
        return {};
    if (ports_.chat.leave(event.dialogId)) {
        Outcome out{.next = ports_.cache.withOpened(*s, without(s->openedDialogs, event.dialogId)),
                    .told = prompts::chatAutoClosed()};
        ports_.source.removeMedia(event.dialogId);
        return out;
    }
    ports_.source.removeMedia(event.dialogId);
    ports_.load(realtimeLoad(event.page, event.dialogId));
    return {};
}

LiveHandlers::Outcome LiveHandlers::handle(const State& state, const MessengerDialogReturnedToQueueWSSEvent& event)
{
    log.d(ports_.tag, "_dialogReturnedToQueueWSS dialogId:" + event.dialogId);
    ports_.returns.returned(event.dialogId);
    Outcome out;
    if (ports_.chat.leave(event.dialogId))
        out.toldFirst = prompts::chatReturnedToQueue();
    const MessengerLoadedState* s = loadedOf(state);
    if (!s)
        return out;
    MessengerLoadedState next = ports_.cache.withOpened(*s, without(s->openedDialogs, event.dialogId));
    DialogTabs::drop(next, MessengerScopeTab::all, event.dialogId);
    out.next = std::move(next);
    return out;
}

LiveHandlers::Outcome LiveHandlers::handle(const State& state, const MessengerDialogCounterClearedWSSEvent& event)
{
    log.d(ports_.tag, "_dialogCounterClearedWSS dialogId:" + event.dialogId);
    if (const MessengerLoadedState* s = loadedOf(state))
        return {.next = ports_.cache.withOpened(*s, read(s->openedDialogs, event.dialogId))};
    return {};
}

LiveHandlers::Outcome LiveHandlers::handle(const State& state, const MessengerDialogsAccessChangedEvent& event)
{
    log.d(ports_.tag, std::string("_dialogsAccessChanged hasAccess:") + (event.hasAccess ? "true" : "false"));
    const MessengerLoadedState* s = loadedOf(state);
    if (!s || event.hasAccess == s->hasAccessToAllDialogs)
        return {};
    MessengerLoadedState next = *s;
    next.hasAccessToAllDialogs = event.hasAccess;
    if (!event.hasAccess)
        DialogTabs::clearLocked(next);
    // Regained: the project's and the closed lists load again with their
    // filters, after the lists show the access.
    if (event.hasAccess)
        ports_.add(MessengerLoadSecondaryTabsEvent{{}, s->projectDialogsChannel, s->archivedDialogsChannel});
    return {.next = std::move(next)};
}

LiveHandlers::Outcome LiveHandlers::handle(const State& state, const MessengerUpdateDialogDraftEvent& event)
{
    log.d(ports_.tag, "_updateDialogDraft dialogId:" + event.dialogId);
    const MessengerLoadedState* s = loadedOf(state);
    if (!s)
        return {};
    const Draft draft{event.dialogId, event.draftText, event.lastMessage, event.direction, event.lastMessageTime};
    bool openedChanged = false;
    bool projectChanged = false;
    auto opened = withDraft(s->openedDialogs, draft, openedChanged);
    auto project = withDraft(s->projectDialogs, draft, projectChanged);
    if (!openedChanged && !projectChanged)
        return {};
    MessengerLoadedState next = openedChanged ? ports_.cache.withOpened(*s, std::move(opened)) : *s;
    next.projectDialogs = std::move(project);
    return {.next = std::move(next)};
}

} // namespace tvy
