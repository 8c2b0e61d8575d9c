#include "bloc/messenger_dialog/chat_client_handlers.h"

#include "repositories/messenger/messenger_api_repository.h"

#include <QCoreApplication>

namespace tvy {

void ChatClientHandlers::pushed(const std::string& number, const nlohmann::ordered_json& data)
{
    if (const MessengerDialogLoadedState* l = loaded())
        if (auto pushed = ports_.client.pushed(l->dialog.phone, number, data))
            ports_.add(MessengerDialogCrmDataEvent{{}, std::move(pushed->entities), std::move(pushed->clientName)});
}

void ChatClientHandlers::handle(const MessengerDialogCrmDataEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_onMessengerDialogCrmDataEvent");
    change(emitter, [&](MessengerDialogLoadedState& l) {
        l.crmEntity = CRMEntity::mergeEntities(l.crmEntity.value_or(std::vector<CRMEntity>{}), event.entities);
        if (event.clientName)
            l.dialog = l.dialog.copyWith({.fio = *event.clientName});
    });
}

Task<void> ChatClientHandlers::handle(const MessengerDialogUpdateCrmDataEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_onMessengerDialogUpdateCrmDataEvent");
    if (!loaded())
        co_return;
    ChatClientLookup::Found found =
        co_await ports_.client.lookUp(!ports_.phone.empty() ? ports_.phone : event.chat.phone);
    if (found.failed)
        ports_.alert(MessengerDialogSnackBarEvent{
            QCoreApplication::translate("MessengerDialogChatBloc", "Failed to load CRM data")});
    MessengerDialogChat::Changes changes;
    if (found.name)
        changes.fio = *found.name;
    if (event.phone && !event.phone->empty())
        changes.phone = *event.phone;
    // Into the chat as it is now: a page or message that arrived during the
    // lookup stays.
    change(emitter, [&](MessengerDialogLoadedState& l) {
        l.dialog = l.dialog.copyWith(std::move(changes));
        if (found.contact)
            l.clientMiniCrm = std::move(found.contact);
        if (found.entities)
            l.crmEntity = std::move(found.entities);
    });
}

Task<void> ChatClientHandlers::handle(const MessengerDialogCreateEntityInCRMEvent& event, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_onMessengerDialogChatCreateEntityInCRMEvent");
    if (!loaded())
        co_return;
    try {
        const std::string clientName = loaded()->dialog.clientName();
        change(emitter, [](MessengerDialogLoadedState& l) { l.isSuccessCreateEntityInCrm = false; });
        co_await ports_.messenger.fillUpMessengerData(event.dialog, event.phone, clientName);
        change(emitter, [](MessengerDialogLoadedState& l) { l.isSuccessCreateEntityInCrm = true; });
        ports_.alert(MessengerDialogSnackBarEvent{
            QCoreApplication::translate("MessengerDialogChatBloc", "Data successfully sent"), ui::SnackBarType::Info});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        ports_.failed("_onMessengerDialogChatCreateEntityInCRMEvent", std::current_exception(), emitter);
    }
}

Task<void> ChatClientHandlers::handle(const MessengerDialogLoadVisitorWebsiteEvent&, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_onMessengerDialogLoadVisitorWebsiteEvent");
    if (ports_.googleClientId.empty())
        co_return;
    try {
        auto website = co_await ports_.visitorInsight.visitorWebsite(ports_.googleClientId);
        if (website)
            change(emitter, [&](MessengerDialogLoadedState& l) { l.visitorWebsite = std::move(website); });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(ports_.tag, "_onMessengerDialogLoadVisitorWebsiteEvent", std::current_exception());
    }
}

Task<void> ChatClientHandlers::handle(const MessengerDialogRequestContactDetailsEvent&, Emitter<State>& emitter)
{
    log.d(ports_.tag, "_onMessengerDialogChatRequestContactDetailsEvent");
    try {
        const bool sent = co_await ports_.messenger.requestContactDetails(ports_.dialogId);
        const MessengerDialogLoadedState* l = loaded();
        if (sent && l && l->dialog.fio.empty() && l->dialog.phone.empty())
            ports_.alert(MessengerDialogSnackBarEvent{
                QCoreApplication::translate("MessengerDialogChatBloc",
                                            "The contact request has been successfully sent"),
                ui::SnackBarType::Info});
        change(emitter, [&](MessengerDialogLoadedState& l) { l.isSuccessRequestContactDetails = sent; });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        ports_.failed("_onMessengerDialogChatRequestContactDetailsEvent", std::current_exception(), emitter);
    }
}

} // namespace tvy
