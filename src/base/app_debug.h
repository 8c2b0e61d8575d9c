#pragma once

// moc cannot parse the coroutine headers; it needs only this class.
#ifndef Q_MOC_RUN
#include "base/app.h"
#endif

#include <QObject>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tvy {

// How much the program reports about itself. The codes are the account's
// debug code sent by the backend.
enum class DebugLevel { none = 0, admin = 1, user = 2 };

// The level of an account code: none for an absent or unknown code.
DebugLevel debugLevelFromInt(std::optional<int> code);
// "DebugLevel.admin".
std::string_view debugLevelText(DebugLevel level);

// The debug flags of the run. A developer build switches them on with the
// asset "debug.env" (dotenv form); the signed-in account may raise the level.
class AppDebug : public QObject, public App {
    Q_OBJECT
    Q_PROPERTY(bool debugEnabled READ isDebugEnabled NOTIFY debugLevelChanged)
    Q_PROPERTY(int debugLevelCode READ debugLevelCode NOTIFY debugLevelChanged)

public:
    // Where "debug.env" is read from: its content, or none when there is no
    // such asset.
    using EnvSource = std::function<std::optional<std::string>()>;

    static AppDebug& instance();

    // Changes the level (logging and notifying) when it differs.
    void setDebugMode(DebugLevel level);

    DebugLevel debugLevel() const { return level_; }
    int debugLevelCode() const { return static_cast<int>(level_); }
    bool isDebugEnabled() const { return level_ != DebugLevel::none; }
    bool localStorageEncryption() const { return localStorageEncryption_; }
    bool objectIdentity() const { return objectIdentity_; }
    bool sipLogs() const { return sipLogs_; }
    const std::optional<std::string>& debugProxy() const { return debugProxy_; }

    // {"TVY_DEBUG", "LOCAL_STORAGE_ENCRYPTION", "SIP_LOGS", "DEBUG_PROXY"}.
    nlohmann::ordered_json toJson() const;

    void dispose() override;

    // Replaces the source of "debug.env" (tests); an empty function restores
    // the default: the resource ":/debug.env", else "debug.env" beside the
    // executable.
    void setEnvSource(EnvSource source);
    // Sets objectIdentity directly (tests).
    void setObjectIdentity(bool on) { objectIdentity_ = on; }

    AppDebug(const AppDebug&) = delete;
    AppDebug& operator=(const AppDebug&) = delete;

signals:
    void debugLevelChanged(tvy::DebugLevel level);

protected:
    AppDebug();
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppDebug"; }

private:
    DebugLevel level_ = DebugLevel::none;
    bool localStorageEncryption_ = true;
    bool objectIdentity_ = true;
    bool sipLogs_ = false;
    std::optional<std::string> debugProxy_;
    EnvSource source_;
};

// The process-wide debug flags, created on first use.
inline AppDebug& appDebug() { return AppDebug::instance(); }

} // namespace tvy
