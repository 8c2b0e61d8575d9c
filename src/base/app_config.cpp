#include "base/app_config.h"

#include "base/app_logs.h"
#include "base/env/app_stage.h"

#include <stdexcept>

namespace tvy {

void AppConfig::ensureInitialized(std::shared_ptr<const AppStage> stage)
{
    if (!stage)
        throw std::invalid_argument("AppConfig::ensureInitialized: no stage");
    log.d("AppConfig", "ensureInitialized: stage:" + stage->name());
    stage_ = std::move(stage);
}

const AppStage& AppConfig::stage() const
{
    if (!stage_)
        throw std::logic_error("AppConfig: the stage was read before it was set");
    return *stage_;
}

AppConfig& appConfig()
{
    static AppConfig* config = new AppConfig(); // lives for the process
    return *config;
}

} // namespace tvy
