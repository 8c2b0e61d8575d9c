#include "bloc/messenger/link_handlers.h"

#include "bloc/messenger/dialog_tabs.h"
#include "bloc/messenger/open_chat.h"
#include "bloc/messenger/opened_cache.h"

namespace tvy {

Task<LinkHandlers::Outcome> LinkHandlers::started(const std::string& link, const DialogLinks::Outcome& out,
                                                  bool reopened)
{
    if (out.started)
        ports_.cache.write(*out.started);
    setBusy(false);
    Outcome answer;
    // Without the link's dialog on the first page the list stays as it was.
    if (out.started && (reopened || out.open))
        answer.rows = *out.started;
    answer.told = co_await ports_.links.prompt(link, out, reopened);
    co_return answer;
}

Task<LinkHandlers::Outcome> LinkHandlers::handle(const State& s, const MessengerOpenDialogFromDeepLinkEvent& event)
{
    log.d(ports_.tag, "_openDialogFromDeepLink projectId=" + event.projectId + " dialogId=" + event.dialogId);
    const auto* loaded = std::get_if<MessengerLoadedState>(&s);
    const bool listed = loaded && DialogTabs::find(*loaded, event.dialogId);
    auto out = ports_.links.settle(event.projectId, ports_.user.id, event.dialogId, ports_.chat.id(), listed);
    if (!out) {
        setBusy(true);
        out = co_await ports_.links.follow(event.dialogId);
        setBusy(false);
    }
    co_return Outcome{.told = co_await ports_.links.prompt(event.dialogId, *out)};
}

Task<LinkHandlers::Outcome> LinkHandlers::handle(const State&, const MessengerCreateDialogFromDeepLinkWithTextEvent& event)
{
    log.d(ports_.tag, "_createDialogFromDeepLinkWithText dialogId:" + event.dialogId);
    setBusy(true);
    const DialogLinks::Outcome out = co_await ports_.links.create(event.dialogId, event.externalClientId, event.text);
    co_return co_await started(event.dialogId, out, false);
}

Task<LinkHandlers::Outcome> LinkHandlers::handle(const State&, const MessengerReopenArchivedDialogEvent& event)
{
    log.d(ports_.tag, "_reopenArchivedDialog dialogId:" + event.dialogId);
    setBusy(true);
    const DialogLinks::Outcome out = co_await ports_.links.reopen(event.dialogId, event.text);
    co_return co_await started(event.dialogId, out, true);
}

} // namespace tvy
