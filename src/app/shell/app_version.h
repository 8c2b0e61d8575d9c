#pragma once

#include "base/app.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>

namespace tvy {

// The running build: name, version, the git branch and commit it was built
// from, and the platform the backend knows the program by.
struct BuildInfo {
    std::string name;
    std::string version;
    std::string branch;
    std::string commit;
    std::string platform;
    bool operator==(const BuildInfo&) const = default;
};

class AppVersion : public App {
public:
    // Reads a text asset ("git.branch", "git.commit"); none when missing.
    using AssetSource = std::function<std::optional<std::string>(const std::string& name)>;

    static AppVersion& instance();

    const std::optional<BuildInfo>& info() const { return info_; }

    // "windows Telvoy 1.2.3 main 0123456789abcdef".
    std::string fullName() const;
    // "Linux Telvoy 1.2.3 main 0123456": the running system, not the
    // build's platform.
    std::string sipFullName() const;
    // "JsSIP " + sipFullName().
    std::string sipUserAgent() const;
    // {"name", "version", "branch", "commit", "platform"}.
    nlohmann::ordered_json asJson() const;

    // Tests: where the assets come from (empty: the resources ":/<name>") and
    // the name and version (empty: the application's).
    void setAssetSource(AssetSource source) { source_ = std::move(source); }
    void setNameAndVersion(std::string name, std::string version);
    void reset();

protected:
    AppVersion() = default;
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppVersion"; }

private:
    std::optional<BuildInfo> info_;
    AssetSource source_;
    std::optional<std::pair<std::string, std::string>> nameVersion_;
};

inline AppVersion& appVersion() { return AppVersion::instance(); }

} // namespace tvy
