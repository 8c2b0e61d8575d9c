#pragma once

// The roles of the build's configuration: service addresses and keys, each
// answered by the stage in force (see app_stage.h). `stunServers` is the
// default STUN list of calls: "host:port" entries separated by commas, the
// operator's own server first; empty for none. `updateSigningKey` is the
// Base64 Ed25519 public key (32 raw bytes) that signs the update files;
// empty (the built-in value) refuses every update.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tvy {

// X(role) for every configuration role, in one fixed order.
#define TVY_CONFIG_ROLES(X)                                                                                  \
    X(tvyBackendApi)                                                                                         \
    X(ketu)                                                                                                  \
    X(ketuStorage)                                                                                           \
    X(media)                                                                                                 \
    X(apiV3)                                                                                                 \
    X(reportsApi)                                                                                            \
    X(reports)                                                                                               \
    X(platformIntegration)                                                                                   \
    X(analyticsApi)                                                                                          \
    X(api)                                                                                                   \
    X(miniCRM)                                                                                               \
    X(aiVoiceAgentBridgeApi)                                                                                 \
    X(powerDialer)                                                                                           \
    X(wss)                                                                                                   \
    X(wssMessageChat)                                                                                        \
    X(wssMessageNotify)                                                                                      \
    X(sipRealm)                                                                                              \
    X(pingKelvora)                                                                                           \
    X(appKelvora)                                                                                            \
    X(messengerIntegration)                                                                                  \
    X(telegramIntegration)                                                                                   \
    X(viberIntegration)                                                                                      \
    X(support)                                                                                               \
    X(email)                                                                                                 \
    X(forgotPassword)                                                                                        \
    X(privacyPolicy)                                                                                         \
    X(termsOfUse)                                                                                            \
    X(downloadNewVersionUrl)                                                                                 \
    X(intercomApiBase)                                                                                       \
    X(intercomAppId)                                                                                         \
    X(intercomRobotsUrl)                                                                                     \
    X(intercomWidgetUrl)                                                                                     \
    X(sentryWindows)                                                                                         \
    X(stunServers)                                                                                           \
    X(updateSigningKey)

enum class ConfigRole {
#define TVY_ROLE_ENUM(name) name,
    TVY_CONFIG_ROLES(TVY_ROLE_ENUM)
#undef TVY_ROLE_ENUM
};

inline constexpr std::size_t kConfigRoleCount = 0
#define TVY_ROLE_COUNT(name) +1
    TVY_CONFIG_ROLES(TVY_ROLE_COUNT)
#undef TVY_ROLE_COUNT
    ;

// The role's name as written in configuration files ("tvyBackendApi").
std::string_view roleName(ConfigRole role);
// The role of a name, exact spelling; none for an unknown name.
std::optional<ConfigRole> roleFromName(std::string_view name);

} // namespace tvy
