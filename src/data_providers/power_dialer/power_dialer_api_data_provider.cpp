/*
 * Asks the power dialer service for a staff member's next campaign row and tells it how a call
 * ended. Both requests take the address and headers from baseFor(), send through the shared client
 * and check the shape of the JSON answer. Whatever goes wrong on the way, a badly shaped row
 * included, is caught and handed to fail() with the name of the call.
 */
#include "data_providers/power_dialer/power_dialer_api_data_provider.h"

#include "models/account/user.h"
#include "base/helpers/json_input.h"
#include "base/helpers/transformer_helper.h"

namespace tvy {

using json = nlohmann::ordered_json;

namespace {

// A text member that may be null or absent ("" then); another type fails.
std::string optionalText(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw UnableToProcess();
    return it->get<std::string>();
}

// Strict about "campaignRow", its whole-number "id" and the boolean "isLastNumber": without one of
// them the answer is refused. The phone number and "fio" may be missing or null and are then read
// as empty text.
PowerDialer rowOf(const json& body)
{
    if (!body.is_object())
        throw UnableToProcess();
    const auto row = body.find("campaignRow");
    const auto last = body.find("isLastNumber");
    if (row == body.end() || !row->is_object() || last == body.end() || !last->is_boolean())
        throw UnableToProcess();
    const auto id = row->find("id");
    const auto idNumber = id == row->end() ? std::nullopt : json_input::wholeNumber<std::int64_t>(*id);
    if (!idNumber)
        throw UnableToProcess();
    PowerDialer out;
    out.id = *idNumber;
    out.phoneNumber = TransformerHelper::clearedPhoneNumber(QString::fromStdString(optionalText(*row, "phone_number")))
                          .toStdString();
    out.isLastNumber = last->get<bool>();
    out.fio = optionalText(*row, "fio");
    return out;
}

} // namespace

PowerDialerAPIDataProvider::PowerDialerAPIDataProvider(RoleAddress powerDialer, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(powerDialer))
{
}

QString PowerDialerAPIDataProvider::baseFor(const User& user)
{
    // The address is asked for on every request, so a changed one takes effect with the next.
    // Slashes at its end are cut, as the paths added to it begin with one.
    QString base = base_();
    while (base.endsWith(u'/'))
        base.chop(1);
    // The auth key is a secret header: the client keeps it for this service's
    // base address only.
    apiClient().setHeaders({{"x-project-id", QByteArray::number(qint64(user.id))},
                            {"auth-key", QByteArray::fromStdString(user.kongAuthKey)}},
                           base);
    return base;
}

Task<PowerDialer> PowerDialerAPIDataProvider::getPowerDialerData(User user)
{
    logCall("getPowerDialerData");
    // The exception is kept and passed on after the handler has ended. fail() must not return,
    // since no value is given after it.
    std::exception_ptr failure;
    try {
        const QString url = baseFor(user) + "/campaign-rows/staffs/" + QString::number(user.staffId);
        const ApiResponse response = co_await apiClient().get(url);
        co_return rowOf(bodyOf(response));
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getPowerDialerData", failure);
}

Task<bool> PowerDialerAPIDataProvider::postCallCompletionStatus(std::int64_t campaignRowId,
                                                                PowerDialerCallCompletionStatus status, User user)
{
    logCall("postCallCompletionStatus",
            {{"campaignRowId", std::to_string(campaignRowId)}, {"status", std::string(toString(status))}});
    std::exception_ptr failure;
    try {
        // For row 42 the path is "/campaign-rows/42/ack/" and the status's text. The text goes in
        // with its length, so it needn't end in a zero byte.
        const QString url = baseFor(user) + "/campaign-rows/" + QString::number(campaignRowId) + "/ack/" +
                            QString::fromUtf8(toString(status).data(), qsizetype(toString(status).size()));
        const ApiResponse response = co_await apiClient().post(url, json::object());
        const json& body = bodyOf(response);
        // Only a boolean true counts as success; a missing member, the text "true" or an answer
        // that is no object gives false and no error.
        const auto success = body.is_object() ? body.find("success") : body.end();
        co_return body.is_object() && success != body.end() && success->is_boolean() && success->get<bool>();
    } catch (...) {
        failure = std::current_exception();
    }
    fail("postCallCompletionStatus", failure);
}

} // namespace tvy
