#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tvy {

// Who is signed in, sent along with every later report.
struct ErrorReportingUser {
    std::string id;
    std::string username;
    std::map<std::string, std::string> data;
    bool operator==(const ErrorReportingUser&) const = default;
};

// Where errors go that must reach the crash-reporting service.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void captureException(std::string_view error, std::string_view stack) = 0;
    // An exception of a named type ("runtime_error", "NoInternetConnection"):
    // reporters that filter by type see it. Reporters without a place for
    // the type send the error alone.
    virtual void captureTyped(std::string_view type, std::string_view error, std::string_view stack)
    {
        (void)type;
        captureException(error, stack);
    }
    // An exception of a named type with a hint: a JSON object of values that
    // explain it. Reporters without a place for them send the error alone.
    virtual void captureWithHint(std::string_view type, std::string_view error, std::string_view stack,
                                 std::string_view hintJson)
    {
        (void)type;
        (void)hintJson;
        captureException(error, stack);
    }
    // The signed-in user (none: nobody). Reporters without users ignore it.
    virtual void setUser(std::optional<ErrorReportingUser> user) { (void)user; }
};

// The reporter in force: a no-op until start-up installs a real one.
ErrorReporter& errorReporter();
// Installs `r` (not owned); nullptr restores the no-op reporter.
void setErrorReporter(ErrorReporter* r);

// The exception's type name without namespace ("NoInternetConnection").
std::string exceptionTypeName(const std::exception& e);
// A failure nobody handled (a controller's handler that threw, a task nobody
// awaits) goes to the reporter in force with its type and text, whatever
// the log does with it. Never throws.
void reportFailure(std::exception_ptr error, std::string_view stack = {});

} // namespace tvy
