#include "base/api_exception.h"

#include "base/helpers/json_input.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace tvy {

ApiException::ApiException(const char* englishMessage)
    : message_(QCoreApplication::translate("ApiException", englishMessage).toStdString())
{
}

namespace {

template <class E>
std::exception_ptr make()
{
    return std::make_exception_ptr(E{});
}

std::exception_ptr byStatus(int status)
{
    switch (status) {
    // A plain 400 is a malformed request, not a refused identity: treating it
    // as an authorisation failure would sign the agent out on any bad input.
    case 401:
    case 403:
        return make<UnauthorizedRequest>();
    case 404:
        return make<NotFound>();
    case 408:
        return make<RequestTimeout>();
    case 409:
        return make<Conflict>();
    case 429:
        return make<TooManyRequests>();
    case 500:
        return make<InternalServerError>();
    case 503:
        return make<ServiceUnavailable>();
    default:
        return make<UnexpectedError>();
    }
}

std::exception_ptr byTransport(const TransportError& e)
{
    using K = TransportError::Kind;
    switch (e.kind()) {
    case K::connectionTimeout:
        return make<ConnectTimeout>();
    case K::sendTimeout:
        return make<SendTimeout>();
    case K::receiveTimeout:
    case K::transformTimeout:
        return make<ReceiveTimeout>();
    case K::badCertificate:
        return make<BadCertificate>();
    case K::cancel:
        return make<RequestCancelled>();
    case K::connectionError:
        return make<NoInternetConnection>();
    case K::unknown:
        return make<ServiceUnavailable>();
    case K::badResponse:
        return byStatus(e.status().value_or(0));
    }
    return make<UnexpectedError>();
}

} // namespace

std::exception_ptr ApiException::handleException(std::exception_ptr error)
{
    if (!error)
        return make<UnexpectedError>();
    try {
        try {
            std::rethrow_exception(error);
        } catch (const nlohmann::json::type_error&) {
            // A value of the wrong type, or a missing one, met while reading data.
            return make<UnableToProcess>();
        } catch (const nlohmann::json::out_of_range&) {
            return make<UnableToProcess>();
        } catch (const json_input::JsonLimitError&) {
            // Data too large or nested too deep to be read at all.
            return make<UnableToProcess>();
        } catch (const SocketError&) {
            return make<NoInternetConnection>();
        } catch (const TransportError& e) {
            return byTransport(e);
        } catch (...) {
            return make<UnexpectedError>();
        }
    } catch (const nlohmann::json::parse_error&) {
        return make<FormatException>();
    }
}

std::exception_ptr ApiException::toApiException(std::exception_ptr error)
{
    if (get(error))
        return error;
    return handleException(std::move(error));
}

const ApiException* ApiException::get(const std::exception_ptr& error)
{
    if (!error)
        return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return &e;
    } catch (...) {
        return nullptr;
    }
}

std::exception_ptr ApiException::unwrapError(std::exception_ptr error)
{
    if (!error)
        return error;
    try {
        std::rethrow_exception(error);
    } catch (const ParallelWaitError& bundle) {
        for (const auto& e : bundle.errors()) {
            if (e)
                return unwrapError(e);
        }
        return error;
    } catch (...) {
        return error;
    }
}

std::string ApiException::getUserMessage(std::exception_ptr error)
{
    auto unwrapped = unwrapError(std::move(error));
    if (const auto* api = get(unwrapped))
        return api->message();
    return get(handleException(unwrapped))->message();
}

// ---- TranslatableError / ErrorMapper ----

TranslatableError TranslatableError::getErrorByException(std::exception_ptr error)
{
    std::string message = ApiException::getUserMessage(std::move(error));
    if (auto mapped = ErrorMapper::find(message))
        return *mapped;
    return TranslatableError{std::move(message), false};
}

const std::vector<std::pair<std::string, TranslatableError>>& ErrorMapper::errorMap()
{
    // The messages stay English here: the view translates them when it shows
    // them, in the language of that moment.
    static const std::vector<std::pair<std::string, TranslatableError>> map = [] {
        const std::string invalidNumber =
            QT_TRANSLATE_NOOP("ErrorMapper", "Invalid sender or recipient number. Please try again or contact ");
        const std::string tryAgain =
            QT_TRANSLATE_NOOP("ErrorMapper", "An error has occurred, please try again or contact ");
        return std::vector<std::pair<std::string, TranslatableError>>{
            {"Invalid from", {invalidNumber, true}},
            {"Invalid to", {invalidNumber, true}},
            {"Validation error", {invalidNumber, true}},
            {"This number does not exist or does not support sms",
             {QT_TRANSLATE_NOOP(
                  "ErrorMapper",
                  "The number from which an attempt was made to send SMS does not support sending SMS or has been "
                  "deleted from the project. Please contact "),
              true}},
            {"Manager not found",
             {QT_TRANSLATE_NOOP("ErrorMapper", "Your user has been removed from the current project. Please contact "),
              true}},
            {"Authorization error", {tryAgain, true}},
            {"Unauthorized ip", {tryAgain, true}},
            {"Too many messages for this number",
             {QT_TRANSLATE_NOOP(
                  "ErrorMapper",
                  "The limit for sending SMS messages from this number has been reached. Please contact "),
              true}},
            {"Project does not have enough money",
             {QT_TRANSLATE_NOOP(
                  "ErrorMapper",
                  "There are not enough funds on the project balance to send SMS messages. Please contact the project "
                  "administrator."),
              false}},
            {"Text too long", {QT_TRANSLATE_NOOP("ErrorMapper", "Maximum SMS message length reached."), false}},
        };
    }();
    return map;
}

std::optional<TranslatableError> ErrorMapper::find(const std::string& serverMessage)
{
    for (const auto& [key, value] : errorMap()) {
        if (key == serverMessage)
            return value;
    }
    return std::nullopt;
}

} // namespace tvy
