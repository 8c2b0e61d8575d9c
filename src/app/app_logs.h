#pragma once

// The one logger of the program, reached as tvy::log:
//   log.d(this, "get");                 // object tag: its type name is written
//   log.e("AppConfig", "load", error);   // text tag
// Logging never fails towards the caller. With the logger silent (debug level
// none) a call costs a flag test: no text is built.

#include "app/app.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

class QString;

namespace tvy {

// The error part of a record: its text form and an optional stack.
class LogError {
public:
    LogError() = default;
    LogError(const std::exception& e);       // NOLINT: implicit by design
    LogError(std::exception_ptr e);          // NOLINT
    LogError(std::string_view text);         // NOLINT
    LogError(const char* text) : LogError(std::string_view(text)) {} // NOLINT
    LogError(const std::string& text) : LogError(std::string_view(text)) {} // NOLINT

    bool isSet() const { return set_; }
    const std::string& text() const { return text_; }

private:
    bool set_ = false;
    std::string text_;
};

// A record's tag: a text, or an object whose dynamic type name is written.
class LogTag {
public:
    LogTag(std::string_view text) : text_(text) {}                // NOLINT
    LogTag(const char* text) : text_(text) {}                     // NOLINT
    LogTag(const std::string& text) : text_(text) {}              // NOLINT
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    LogTag(const T* object) : type_(&typeid(*object)), object_(object) // NOLINT
    {
    }

    // "Name" for a text tag; "Type" or "Type@hash" for an object.
    std::string text(bool withIdentity) const;

private:
    std::string_view text_;
    const std::type_info* type_ = nullptr;
    const void* object_ = nullptr;
};

enum class LogLevel { Debug, Info, Warning, Error };

class AppLogs : public App {
public:
    static AppLogs& instance();

    void d(const LogTag& tag, std::string_view message, const LogError& error = {}, std::string_view stack = {});
    void i(const LogTag& tag, std::string_view message);
    void w(const LogTag& tag, std::string_view message, const LogError& error = {}, std::string_view stack = {});
    void e(const LogTag& tag, std::string_view message, const LogError& error, std::string_view stack = {});

    // Whether records reach an output at all (for callers that would build an
    // expensive message).
    bool isEnabled() const;

    void enableDebugLogging();
    Task<void> deleteLogs();
    void deleteLogsIfExists();
    Task<void> shareLogs();
    void dispose() override;

    // The folder of the file output, once one was made.
    std::optional<QString> logFolderPath() const;

    AppLogs(const AppLogs&) = delete;
    AppLogs& operator=(const AppLogs&) = delete;

protected:
    AppLogs();
    ~AppLogs() override;
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppLogs"; }

private:
    void write(LogLevel level, const LogTag& tag, std::string_view message, const LogError& error,
               std::string_view stack);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The global `log`: a stateless handle, safe to use during static start-up.
struct LogHandle {
    void d(const LogTag& tag, std::string_view m, const LogError& e = {}, std::string_view s = {}) const
    {
        AppLogs::instance().d(tag, m, e, s);
    }
    void i(const LogTag& tag, std::string_view m) const { AppLogs::instance().i(tag, m); }
    void w(const LogTag& tag, std::string_view m, const LogError& e = {}, std::string_view s = {}) const
    {
        AppLogs::instance().w(tag, m, e, s);
    }
    void e(const LogTag& tag, std::string_view m, const LogError& e, std::string_view s = {}) const
    {
        AppLogs::instance().e(tag, m, e, s);
    }
    bool isEnabled() const { return AppLogs::instance().isEnabled(); }
};
inline constexpr LogHandle log{};

} // namespace tvy
