#pragma once

// The one logger of the program, reached as tvy::log:
//   log.d(this, "get");                 // object tag: its type name is written
//   log.e("AppConfig", "load", error);   // text tag
// Logging never fails towards the caller. With the logger silent (debug level
// none) a call costs a flag test: no text is built, and the error and tag are
// only looked at when a record is written.

#include "base/app.h"

#include <cstdint>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

class QString;

namespace tvy {

struct LogOptions;

// The error part of a record. Texts and exceptions are referred to, never
// copied: a LogError lives for the logging call only (a temporary text lives
// until the call returns).
class LogError {
public:
    LogError() = default;
    LogError(const std::exception& e) : kind_(Kind::Exception), exception_(&e) {} // NOLINT: implicit by design
    LogError(std::exception_ptr e) : kind_(e ? Kind::Pointer : Kind::None), pointer_(std::move(e)) {} // NOLINT
    LogError(std::string_view text) : kind_(Kind::View), view_(text) {}          // NOLINT
    LogError(const char* text) : LogError(std::string_view(text)) {}             // NOLINT
    LogError(const std::string& text) : LogError(std::string_view(text)) {}      // NOLINT

    bool isSet() const { return kind_ != Kind::None; }
    // The error's text form ("" when not set).
    std::string text() const;
    void appendTo(std::string& out) const;

private:
    enum class Kind : std::uint8_t { None, Exception, Pointer, View };
    Kind kind_ = Kind::None;
    const std::exception* exception_ = nullptr;
    std::exception_ptr pointer_;
    std::string_view view_;
};

// A record's tag: a text, or an object whose dynamic type name is written.
// The object is looked at only when a record is written: with logging off, a
// tag may name an object that is already gone (a coroutine resumed late)
// without reading it.
class LogTag {
public:
    LogTag(std::string_view text) : text_(text) {}                // NOLINT
    LogTag(const char* text) : text_(text) {}                     // NOLINT
    LogTag(const std::string& text) : text_(text) {}              // NOLINT
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    LogTag(const T* object) : typeOf_(&dynamicType<T>), object_(object) // NOLINT
    {
    }

    // "Name" for a text tag; "Type" or, with identity, "Type@hash" for an
    // object (the hash is the same for the same object during the run).
    std::string text(bool withIdentity) const;
    void appendTo(std::string& out, bool withIdentity) const;

private:
    template <class T>
    static const std::type_info& dynamicType(const void* object)
    {
        return typeid(*static_cast<const T*>(object));
    }
    std::string_view text_;
    const std::type_info& (*typeOf_)(const void*) = nullptr;
    const void* object_ = nullptr;
};

enum class LogLevel { Debug, Info, Warning, Error };

// The failure of deleteLogs() and shareLogs() when no log file was made.
class LogFileNotFound : public std::runtime_error {
public:
    LogFileNotFound() : std::runtime_error("No log file found") {}
};

class AppLogs : public App {
public:
    static AppLogs& instance();

    static constexpr const char* kFolderName = "TVYlogs";
    static constexpr const char* kCurrentFileName = "appLogs-latest.log";

    void d(const LogTag& tag, std::string_view message, const LogError& error = {}, std::string_view stack = {});
    void i(const LogTag& tag, std::string_view message);
    void w(const LogTag& tag, std::string_view message, const LogError& error = {}, std::string_view stack = {});
    void e(const LogTag& tag, std::string_view message, const LogError& error, std::string_view stack = {});
    // A failure nobody handled (a controller's handler that threw, a task
    // nobody awaits): an error record as e() writes it, and the failure goes
    // to the error reporter once, with or without a logger and whatever its
    // level (e() hands errors to the reporter only while there is no logger).
    void unhandled(const LogTag& tag, std::string_view message, std::exception_ptr error,
                   std::string_view stack = {});

    // Whether records reach an output at all (for callers that would build an
    // expensive message).
    bool isEnabled() const { return !isSilent(); }
    // True while the logger lets no record through: the one test a disabled
    // call costs.
    static bool isSilent() noexcept { return silent_.load(std::memory_order_relaxed); }

    // Replaces the logger with one that writes everything to the console and
    // a new file output.
    void enableDebugLogging();
    // Fails with LogFileNotFound when no file output was made.
    Task<void> deleteLogs();
    void deleteLogsIfExists();
    // Fails with LogFileNotFound when no file output was made.
    Task<void> shareLogs();
    void dispose() override;

    // The folder of the file output, once one was made.
    std::optional<QString> logFolderPath() const;

    // Writes the file output's buffer now (also done at process exit).
    void flush();

    void setOptions(LogOptions options);
    const LogOptions& options() const;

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
    void writeWithoutLogger(LogLevel level, const LogTag& tag, std::string_view message, const LogError& error,
                            std::string_view stack, bool report = true);
    void setUpLogger(bool passAll, bool withFile);
    void closeLogger();
    QString folderPath() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    static inline std::atomic<bool> silent_{false};
};

// The global `log`: a stateless handle, safe to use during static start-up.
struct LogHandle {
    void d(const LogTag& tag, std::string_view m, const LogError& e = {}, std::string_view s = {}) const
    {
        if (!AppLogs::isSilent())
            AppLogs::instance().d(tag, m, e, s);
    }
    void i(const LogTag& tag, std::string_view m) const
    {
        if (!AppLogs::isSilent())
            AppLogs::instance().i(tag, m);
    }
    void w(const LogTag& tag, std::string_view m, const LogError& e = {}, std::string_view s = {}) const
    {
        if (!AppLogs::isSilent())
            AppLogs::instance().w(tag, m, e, s);
    }
    void e(const LogTag& tag, std::string_view m, const LogError& e, std::string_view s = {}) const
    {
        if (!AppLogs::isSilent())
            AppLogs::instance().e(tag, m, e, s);
    }
    // Not held back by a silent logger: the reporter gets the failure.
    void unhandled(const LogTag& tag, std::string_view m, std::exception_ptr e, std::string_view s = {}) const
    {
        AppLogs::instance().unhandled(tag, m, std::move(e), s);
    }
    bool isEnabled() const { return !AppLogs::isSilent(); }
};
inline constexpr LogHandle log{};

// A flag as the logs write it.
inline const char* yesNo(bool b) { return b ? "true" : "false"; }
// An optional value as the logs write it: the value, or "null".
inline std::string textOrNull(const std::optional<std::string>& v) { return v ? *v : "null"; }
inline std::string textOrNull(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "null"; }

} // namespace tvy
