#pragma once

#include "base/env/app_stage.h"

#include <QString>

namespace tvy {

// The production stage: every role has a built-in value; a JSON file named by
// the environment variable TELVOY_CONFIG overrides any of them, so tests and a
// local stack can point the program at loopback.
class ProdStage : public AppStage {
public:
    // Built-in values plus the TELVOY_CONFIG overrides, when the variable is
    // set. An unreadable or invalid file fails with ConfigError: silently
    // falling back to production addresses would be worse.
    ProdStage();

    // The built-in values alone.
    static ProdStage defaults();

    // Applies the overrides of the JSON file at `path`.
    void applyOverridesFile(const QString& path);

    std::string name() const override { return "ProdStage"; }

    // The name of the environment variable that names the overrides file.
    static constexpr const char* kConfigEnvVar = "TELVOY_CONFIG";

private:
    struct DefaultsOnly {};
    explicit ProdStage(DefaultsOnly);
};

} // namespace tvy
