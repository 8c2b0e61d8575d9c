#include "bloc/messenger/link_handlers.h"

#include "bloc/messenger/dialog_tabs.h"
#include "bloc/messenger/open_chat.h"
#include "bloc/messenger/opened_cache.h"

namespace tvy {

Task<void> LinkHandlers::showStarted(Emitter<State>& emitter, const std::string& link,
                                     const DialogLinks::Outcome& out, bool reopened)
{
    if (out.started)
        ports_.cache.write(*out.started);
    // Without the link's dialog on the first page the list stays as it was.
    const bool rows = out.started && (reopened || out.open);
    emitChangedFrom<MessengerLoadedState>(ports_.state(), emitter, [&](MessengerLoadedState& s) {
        s.isDataLoading = false;
        if (rows)
            DialogTabs::setRows(s, MessengerScopeTab::mine, *out.started);
    });
    if (auto prompt = co_await ports_.links.prompt(link, out, reopened))
        ports_.present(emitter, std::nullopt, std::move(*prompt));
}

Task<void> LinkHandlers::handle(const MessengerOpenDialogFromDeepLinkEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_openDialogFromDeepLink projectId=" + event.projectId + " dialogId=" + event.dialogId);
    const bool listed = loaded() && DialogTabs::find(*loaded(), event.dialogId);
    auto out = ports_.links.settle(event.projectId, ports_.user.id, event.dialogId, ports_.chat.id(), listed);
    if (!out) {
        setDataLoading(emitter, true);
        out = co_await ports_.links.follow(event.dialogId);
        setDataLoading(emitter, false);
    }
    if (auto prompt = co_await ports_.links.prompt(event.dialogId, *out))
        ports_.present(emitter, std::nullopt, std::move(*prompt));
}

Task<void> LinkHandlers::handle(const MessengerCreateDialogFromDeepLinkWithTextEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_createDialogFromDeepLinkWithText dialogId:" + event.dialogId);
    setDataLoading(emitter, true);
    const DialogLinks::Outcome out = co_await ports_.links.create(event.dialogId, event.externalClientId, event.text);
    co_await showStarted(emitter, event.dialogId, out, false);
}

Task<void> LinkHandlers::handle(const MessengerReopenArchivedDialogEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_reopenArchivedDialog dialogId:" + event.dialogId);
    setDataLoading(emitter, true);
    const DialogLinks::Outcome out = co_await ports_.links.reopen(event.dialogId, event.text);
    co_await showStarted(emitter, event.dialogId, out, true);
}

} // namespace tvy
