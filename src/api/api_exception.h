#pragma once

// Every failure that crosses the data layer is an ApiException carrying one
// user message, translated when the exception is made.

#include <optional>
#include <stdexcept>
#include <string>

namespace tvy {

class ApiException : public std::exception {
public:
    // `englishMessage` is looked up in the translations now: an exception made
    // before a change of language keeps the old language.
    explicit ApiException(const char* englishMessage);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }

protected:
    struct Untranslated {};
    ApiException(Untranslated, std::string message) : message_(std::move(message)) {}

private:
    std::string message_;
};

#define TVY_API_EXCEPTION(Name, Text)                                                                                  \
    class Name : public ApiException {                                                                                 \
    public:                                                                                                            \
        static constexpr const char* kEnglish = Text;                                                                  \
        Name() : ApiException(kEnglish) {}                                                                             \
    };

TVY_API_EXCEPTION(UnableToProcess, "Unable to process the data")
TVY_API_EXCEPTION(NoInternetConnection, "No internet connection")
TVY_API_EXCEPTION(ConnectTimeout, "Connection request timeout")
TVY_API_EXCEPTION(SendTimeout, "Send timeout in connection with API server")
TVY_API_EXCEPTION(ReceiveTimeout, "Connection receive timeout")
TVY_API_EXCEPTION(BadCertificate, "Invalid SSL certificate")
TVY_API_EXCEPTION(RequestCancelled, "Request Cancelled")
TVY_API_EXCEPTION(ServiceUnavailable, "Service unavailable")
TVY_API_EXCEPTION(UnauthorizedRequest, "Unauthorized request error occurred")
TVY_API_EXCEPTION(NotFound, "Not found request error occurred")
TVY_API_EXCEPTION(RequestTimeout, "Connection request timeout")
TVY_API_EXCEPTION(Conflict, "Error due to a conflict")
TVY_API_EXCEPTION(TooManyRequests, "Too many requests")
TVY_API_EXCEPTION(InternalServerError, "Internal Server Error")
TVY_API_EXCEPTION(UnexpectedError, "Unexpected error occurred")
TVY_API_EXCEPTION(FormatException, "Format error occurred")

#undef TVY_API_EXCEPTION

// An error the server reported in its answer: its message as it came.
class ErrorResponse : public ApiException {
public:
    explicit ErrorResponse(std::string message, std::optional<int> code = std::nullopt)
        : ApiException(Untranslated{}, std::move(message)), code_(code)
    {
    }
    std::optional<int> code() const { return code_; }

private:
    std::optional<int> code_;
};

} // namespace tvy
