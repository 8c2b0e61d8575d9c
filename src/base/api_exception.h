#pragma once

// Every failure that crosses the data layer is an ApiException carrying one
// user message, translated when the exception is made.

#include <QtGlobal>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy {

class ApiException : public std::exception {
public:
    // `englishMessage` is looked up in the translations now: an exception made
    // before a change of language keeps the old language.
    explicit ApiException(const char* englishMessage);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }

    // The ApiException for any failure (see the rules in the .cpp). An
    // ApiException given here is not recognised and becomes UnexpectedError:
    // callers that may hold one use toApiException().
    static std::exception_ptr handleException(std::exception_ptr error);
    // `error` itself when it already is an ApiException, else handleException.
    static std::exception_ptr toApiException(std::exception_ptr error);
    // The user message of any failure, after unwrapping parallel waits.
    static std::string getUserMessage(std::exception_ptr error);
    // The first failure inside a failed parallel wait (recursively), else
    // `error` itself.
    static std::exception_ptr unwrapError(std::exception_ptr error);
    // The ApiException held by `error`, or nullptr. The pointer lives as long
    // as `error` does.
    static const ApiException* get(const std::exception_ptr& error);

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

TVY_API_EXCEPTION(UnableToProcess, QT_TRANSLATE_NOOP("ApiException", "Unable to process the data"))
TVY_API_EXCEPTION(NoInternetConnection, QT_TRANSLATE_NOOP("ApiException", "No internet connection"))
TVY_API_EXCEPTION(ConnectTimeout, QT_TRANSLATE_NOOP("ApiException", "Connection request timeout"))
TVY_API_EXCEPTION(SendTimeout, QT_TRANSLATE_NOOP("ApiException", "Send timeout in connection with API server"))
TVY_API_EXCEPTION(ReceiveTimeout, QT_TRANSLATE_NOOP("ApiException", "Connection receive timeout"))
TVY_API_EXCEPTION(BadCertificate, QT_TRANSLATE_NOOP("ApiException", "Invalid SSL certificate"))
TVY_API_EXCEPTION(RequestCancelled, QT_TRANSLATE_NOOP("ApiException", "Request Cancelled"))
TVY_API_EXCEPTION(ServiceUnavailable, QT_TRANSLATE_NOOP("ApiException", "Service unavailable"))
TVY_API_EXCEPTION(UnauthorizedRequest, QT_TRANSLATE_NOOP("ApiException", "Unauthorized request error occurred"))
TVY_API_EXCEPTION(NotFound, QT_TRANSLATE_NOOP("ApiException", "Not found request error occurred"))
TVY_API_EXCEPTION(RequestTimeout, QT_TRANSLATE_NOOP("ApiException", "Connection request timeout"))
TVY_API_EXCEPTION(Conflict, QT_TRANSLATE_NOOP("ApiException", "Error due to a conflict"))
TVY_API_EXCEPTION(TooManyRequests, QT_TRANSLATE_NOOP("ApiException", "Too many requests"))
TVY_API_EXCEPTION(InternalServerError, QT_TRANSLATE_NOOP("ApiException", "Internal Server Error"))
TVY_API_EXCEPTION(UnexpectedError, QT_TRANSLATE_NOOP("ApiException", "Unexpected error occurred"))
TVY_API_EXCEPTION(FormatException, QT_TRANSLATE_NOOP("ApiException", "Format error occurred"))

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

// A failure of the HTTP transport, by kind. `badResponse` carries the HTTP
// status of the answer (none when there was no answer).
class TransportError : public std::runtime_error {
public:
    enum class Kind {
        connectionTimeout,
        sendTimeout,
        receiveTimeout,
        badCertificate,
        badResponse,
        cancel,
        connectionError,
        unknown,
        transformTimeout,
    };
    TransportError(Kind kind, std::string detail, std::optional<int> status = std::nullopt)
        : std::runtime_error(std::move(detail)), kind_(kind), status_(status)
    {
    }
    Kind kind() const { return kind_; }
    std::optional<int> status() const { return status_; }
    bool isTimeout() const
    {
        return kind_ == Kind::connectionTimeout || kind_ == Kind::sendTimeout || kind_ == Kind::receiveTimeout;
    }

private:
    Kind kind_;
    std::optional<int> status_;
};

// A failed socket operation outside the HTTP client (a raw connection, a
// WebSocket).
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Several operations awaited together, of which at least one failed. Each
// entry is the failure of one operation in order, or null for a success.
class ParallelWaitError : public std::exception {
public:
    explicit ParallelWaitError(std::vector<std::exception_ptr> errors) : errors_(std::move(errors)) {}
    const char* what() const noexcept override { return "parallel wait failed"; }
    const std::vector<std::exception_ptr>& errors() const { return errors_; }

private:
    std::vector<std::exception_ptr> errors_;
};

// A user error text with an optional link to support after it.
struct TranslatableError {
    std::string message; // English; translated when shown
    bool withSupportLink = false;

    bool operator==(const TranslatableError&) const = default;

    // The mapped user error of a failure (server texts of the SMS methods
    // get their own wording), else its user message without a link.
    static TranslatableError getErrorByException(std::exception_ptr error);
};

// Server error texts of the SMS sending methods and what the user is told.
struct ErrorMapper {
    static const std::vector<std::pair<std::string, TranslatableError>>& errorMap();
    static std::optional<TranslatableError> find(const std::string& serverMessage);
};

} // namespace tvy
