/*
 * Finds a client by phone number in one of two places, chosen once by crmIntegration_, and decides
 * which pushed CRM data and which given numbers apply to the chat. It changes no chat state:
 * results go back to the caller, and errors other than cancellation are logged and turned into a
 * failed or empty answer.
 */
#include "bloc/messenger_dialog/chat_client_lookup.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/str_helper.h"
#include "models/crm/crm_call_data.h"
#include "repositories/crm/mini_crm_repository.h"
#include "repositories/crm/vistrel_info_repository.h"

namespace tvy {

namespace {
constexpr const char* kTag = "MessengerDialogChatBloc";
}

// The number is taken by value, so the coroutine keeps its own copy while it is suspended.
Task<ChatClientLookup::Found> ChatClientLookup::lookUp(std::string number)
{
    Found out;
    // Nothing was asked, so failed stays false and the caller shows no error.
    if (number.empty())
        co_return out;
    try {
        // The branches fill different fields: the mini-CRM gives only a contact, the integration
        // only records and a name. With the integration on but useCrm() not yet called, the lookup
        // finds nothing and does not fail.
        if (!crmIntegration_) {
            ClientsData found = co_await miniCrm_.getClientsList(number);
            if (!found.clients.empty())
                out.contact = std::move(found.clients.front());
        } else if (crm_) {
            if (auto answer = co_await crm_->getCRMEntity(number)) {
                out.entities = std::move(answer->first);
                out.name = std::move(answer->second);
            }
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(kTag, "_onMessengerDialogUpdateCrmDataEvent: CRM request failed", std::current_exception());
        // Starting afresh drops anything already filled in, so a failed result carries no partial
        // data.
        out = Found{};
        out.failed = true;
    }
    co_return out;
}

std::optional<ChatClientLookup::Pushed> ChatClientLookup::pushed(const std::string& chatPhone,
                                                                 const std::string& number,
                                                                 const nlohmann::ordered_json& data) const
{
    if (!crmIntegration_)
        return std::nullopt;
    if (!StrHelper::comparePhoneNumbers(QString::fromStdString(chatPhone), QString::fromStdString(number))) {
        log.d(kTag, "onCrmData: number don't match: " + chatPhone + " != " + number);
        return std::nullopt;
    }
    // The data is the client's: only its size goes to the log.
    log.d(kTag, "onCrmData number: " + number + ", data: " + std::to_string(data.size()) + " fields");
    try {
        const CRMCallData callData = CRMCallData::fromJson(data);
        // Data without records gives no answer, even if it names the client.
        if (auto entities = CRMEntity::listFromCRMCallData(callData))
            return Pushed{std::move(*entities), callData.getClientName()};
    } catch (...) {
        log.e(kTag, "onCrmData number: " + number, std::current_exception());
    }
    return std::nullopt;
}

std::optional<std::string> ChatClientLookup::givenNumber(bool loaded, const std::optional<std::string>& number,
                                                         bool mustBeValid) const
{
    // The order matters: the number is known to be present before it is dereferenced. With
    // mustBeValid off the text passes unchecked.
    if (!loaded || crmIntegration_ || !number || (mustBeValid && !check_helper::checkNumberIsValid(q(*number))))
        return std::nullopt;
    return number;
}

} // namespace tvy
