#pragma once

#include <memory>

namespace tvy {

class AppStage;

// Holds the configuration stage of the run. It is set once at start-up,
// before any other singleton; reading it earlier is a programming error.
class AppConfig {
public:
    // Stores `stage` (replacing an earlier one) and logs its name.
    void ensureInitialized(std::shared_ptr<const AppStage> stage);

    // The stage in force. Throws std::logic_error when none was set.
    const AppStage& stage() const;
    bool hasStage() const { return bool(stage_); }

private:
    std::shared_ptr<const AppStage> stage_;
};

// The process-wide configuration, created on first use.
AppConfig& appConfig();

} // namespace tvy
