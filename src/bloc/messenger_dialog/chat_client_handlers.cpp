/*
 * Keeps the client's slice of the chat state up to date from CRM pushes, lookups and the agent's
 * requests. Handlers change the slice through change(), return what belongs to the chat itself,
 * and send snack bars through alert(). The chat can leave its loaded state while a coroutine is
 * suspended, so ports_.loaded() is asked again after an await and a pointer from before it is not
 * reused.
 */
#include "bloc/messenger_dialog/chat_client_handlers.h"

#include "repositories/messenger/messenger_api_repository.h"

#include <QCoreApplication>

namespace tvy {

void ChatClientHandlers::pushed(const std::string& number, const nlohmann::ordered_json& data)
{
    // The number is compared with the loaded dialog's phone, so a push that arrives without a
    // loaded chat is dropped. A match is handed to the controller as an event instead of changing
    // the slice here.
    if (const MessengerDialogLoadedState* l = ports_.loaded())
        if (auto pushed = ports_.client.pushed(l->dialog.phone, number, data))
            ports_.add(MessengerDialogCrmDataEvent{{}, std::move(pushed->entities), std::move(pushed->clientName)});
}

ChatClientHandlers::ChatChanges ChatClientHandlers::handle(const MessengerDialogCrmDataEvent& event)
{
    log.d(ports_.tag, "_onMessengerDialogCrmDataEvent");
    if (!ports_.loaded())
        return std::nullopt;
    // Pushed records are merged into those already known, with no records yet counting as an empty
    // list; a lookup replaces them instead.
    change([&](ChatClientState& s) {
        s.crmEntity = CRMEntity::mergeEntities(s.crmEntity.value_or(std::vector<CRMEntity>{}), event.entities);
    });
    // The records are merged even when the push carries no name; only the chat itself then stays
    // unchanged.
    if (!event.clientName)
        return std::nullopt;
    return MessengerDialogChat::Changes{.fio = *event.clientName};
}

// The event is held by reference and read again after the await, so the caller must keep it alive
// until the task ends. An empty result means the chat was not loaded; a lookup that finds nothing
// returns Changes with no field set by it.
Task<ChatClientHandlers::ChatChanges> ChatClientHandlers::handle(const MessengerDialogUpdateCrmDataEvent& event)
{
    log.d(ports_.tag, "_onMessengerDialogUpdateCrmDataEvent");
    if (!ports_.loaded())
        co_return std::nullopt;
    // The number the screen opened with wins over the one in the event's chat.
    ChatClientLookup::Found found =
        co_await ports_.client.lookUp(!ports_.phone.empty() ? ports_.phone : event.chat.phone);
    if (found.failed)
        alert(MessengerDialogSnackBarEvent{
            QCoreApplication::translate("MessengerDialogChatBloc", "Failed to load CRM data")});
    if (!ports_.loaded())
        co_return std::nullopt;
    MessengerDialogChat::Changes changes;
    if (found.name)
        changes.fio = *found.name;
    // An empty number is left out, so that it cannot blank the one in the chat.
    if (event.phone && !event.phone->empty())
        changes.phone = *event.phone;
    // Only what was found is written: after a failed or empty lookup the earlier contact and
    // records stay.
    change([&](ChatClientState& s) {
        if (found.contact)
            s.clientMiniCrm = std::move(found.contact);
        if (found.entities)
            s.crmEntity = std::move(found.entities);
    });
    co_return changes;
}

Task<std::optional<ChatClientHandlers::Failure>>
ChatClientHandlers::handle(const MessengerDialogCreateEntityInCRMEvent& event)
{
    const char* const handler = "_onMessengerDialogChatCreateEntityInCRMEvent";
    log.d(ports_.tag, handler);
    const MessengerDialogLoadedState* l = ports_.loaded();
    if (!l)
        co_return std::nullopt;
    try {
        // The name is copied out before the await, after which l may no longer point to the loaded
        // state.
        const std::string clientName = l->dialog.clientName();
        // Lowered first, so that a repeated request passes through false again and a failed one
        // leaves it false.
        change([](ChatClientState& s) { s.isSuccessCreateEntityInCrm = false; });
        co_await ports_.messenger.fillUpMessengerData(event.dialog, event.phone, clientName);
        if (ports_.loaded())
            change([](ChatClientState& s) { s.isSuccessCreateEntityInCrm = true; });
        alert(MessengerDialogSnackBarEvent{
            QCoreApplication::translate("MessengerDialogChatBloc", "Data successfully sent"), ui::SnackBarType::Info});
    } catch (const Cancelled&) {
        // Cancellation is no failure of the request: without this clause the catch-all below would
        // report it as one.
        throw;
    } catch (...) {
        co_return Failure{handler, std::current_exception()};
    }
    co_return std::nullopt;
}

Task<void> ChatClientHandlers::handle(const MessengerDialogLoadVisitorWebsiteEvent&)
{
    log.d(ports_.tag, "_onMessengerDialogLoadVisitorWebsiteEvent");
    if (ports_.googleClientId.empty())
        co_return;
    try {
        auto website = co_await ports_.visitorInsight.visitorWebsite(ports_.googleClientId);
        // Without an answer the website already in the slice stays. A failure here is only logged
        // and, unlike in the two request handlers, is not returned to the controller.
        if (website && ports_.loaded())
            change([&](ChatClientState& s) { s.visitorWebsite = std::move(website); });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(ports_.tag, "_onMessengerDialogLoadVisitorWebsiteEvent", std::current_exception());
    }
}

Task<std::optional<ChatClientHandlers::Failure>>
ChatClientHandlers::handle(const MessengerDialogRequestContactDetailsEvent&)
{
    const char* const handler = "_onMessengerDialogChatRequestContactDetailsEvent";
    log.d(ports_.tag, handler);
    try {
        const bool sent = co_await ports_.messenger.requestContactDetails(ports_.dialogId);
        const MessengerDialogLoadedState* l = ports_.loaded();
        // The state is read after the await, so a name or phone that came meanwhile suppresses
        // this message.
        if (sent && l && l->dialog.fio.empty() && l->dialog.phone.empty())
            alert(MessengerDialogSnackBarEvent{
                QCoreApplication::translate("MessengerDialogChatBloc",
                                            "The contact request has been successfully sent"),
                ui::SnackBarType::Info});
        // A request that was not sent sets the flag to false without any alert.
        if (l)
            change([&](ChatClientState& s) { s.isSuccessRequestContactDetails = sent; });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        co_return Failure{handler, std::current_exception()};
    }
    co_return std::nullopt;
}

} // namespace tvy
