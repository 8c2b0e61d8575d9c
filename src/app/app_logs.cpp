// Interim logger: prints to the platform debug log when enabled. The full
// console and rotating-file outputs replace this.
#include "app/app_logs.h"

#include "app/error_reporter.h"

#include <QDebug>
#include <QString>

#include <cxxabi.h>

#include <cstdlib>

namespace tvy {

namespace {
// Gives a type's readable name without its outer namespaces: tvy::AppLogs becomes AppLogs. For a
// template the search for "::" stops at the first '<', so tvy::Box<tvy::Item> becomes
// Box<tvy::Item> and its arguments stay whole.
std::string demangle(const std::type_info& t)
{
    int status = 0;
    char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    // The raw name stands in when demangling fails. The buffer comes from malloc, hence free()
    // below, which accepts null.
    std::string out = (status == 0 && s) ? s : t.name();
    std::free(s);
    // Namespaces are not part of the written type name.
    if (auto lt = out.find('<'); lt != std::string::npos) {
        auto colon = out.rfind("::", lt);
        if (colon != std::string::npos)
            out.erase(0, colon + 2);
    } else if (auto colon = out.rfind("::"); colon != std::string::npos) {
        out.erase(0, colon + 2);
    }
    return out;
}
} // namespace

LogError::LogError(const std::exception& e) : set_(true), text_(e.what()) {}
// A null pointer makes an unset error, which write() treats as no error at all.
LogError::LogError(std::exception_ptr e) : set_(bool(e))
{
    if (!e)
        return;
    try {
        // An exception_ptr can be looked into only by throwing it again and catching it here.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        text_ = ex.what();
    } catch (...) {
        text_ = "unknown error";
    }
}
LogError::LogError(std::string_view text) : set_(true), text_(text) {}

std::string LogTag::text(bool withIdentity) const
{
    // Only the object constructor sets type_, so null means a text tag.
    if (!type_)
        return std::string(text_);
    std::string name = demangle(*type_);
    // The mask keeps the low 30 bits of the hash, so the number is at most 1073741823.
    if (withIdentity)
        name += "@" + std::to_string(std::hash<const void*>{}(object_) & 0x3fffffff);
    return name;
}

struct AppLogs::Impl {
    // Logging starts silent; enableDebugLogging() sets this and nothing clears it.
    bool enabled = false;
};

AppLogs& AppLogs::instance()
{
    static AppLogs* logs = new AppLogs(); // lives for the process, used until exit
    return *logs;
}

AppLogs::AppLogs() : impl_(std::make_unique<Impl>()) {}
AppLogs::~AppLogs() = default;

bool AppLogs::isEnabled() const { return impl_->enabled; }

void AppLogs::d(const LogTag& t, std::string_view m, const LogError& e, std::string_view s)
{
    write(LogLevel::Debug, t, m, e, s);
}
void AppLogs::i(const LogTag& t, std::string_view m) { write(LogLevel::Info, t, m, {}, {}); }
void AppLogs::w(const LogTag& t, std::string_view m, const LogError& e, std::string_view s)
{
    write(LogLevel::Warning, t, m, e, s);
}
void AppLogs::e(const LogTag& t, std::string_view m, const LogError& e, std::string_view s)
{
    write(LogLevel::Error, t, m, e, s);
}

void AppLogs::write(LogLevel level, const LogTag& tag, std::string_view message, const LogError& error,
                    std::string_view stack)
{
    // While silent, an error record with a set error still reaches the error reporter, with its
    // text and stack but without tag or message. Other records end here before any text is built.
    if (!impl_->enabled) {
        if (level == LogLevel::Error && error.isSet())
            errorReporter().captureException(error.text(), stack);
        return;
    }
    std::string text = tag.text(false) + ":" + std::string(message);
    if (error.isSet())
        text += "  ERROR: " + error.text();
    // Without noquote() a QString would be printed in quotes with its special characters escaped.
    qDebug().noquote() << QString::fromStdString(text);
}

Task<bool> AppLogs::initialization() { co_return true; }
void AppLogs::enableDebugLogging() { impl_->enabled = true; }
Task<void> AppLogs::deleteLogs() { co_return; }
void AppLogs::deleteLogsIfExists() {}
Task<void> AppLogs::shareLogs() { co_return; }
void AppLogs::dispose() { App::dispose(); }
std::optional<QString> AppLogs::logFolderPath() const { return std::nullopt; }

} // namespace tvy
