#include "base/env/prod_stage.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace tvy {

namespace {
// A placeholder of the OAuth client id's form (twelve digits, a hyphen, 32
// letters and digits, the usual suffix); real builds set their own.
constexpr const char* kOauthClientId = "000000000000-0000000000000000000000000000000a.apps.googleusercontent.com";
// The operator's STUN server, then five of a public provider.
constexpr const char* kStunServers = "stun.kelvora.example:3478,stun.l.google.com:19302,stun1.l.google.com:19302,"
                                     "stun2.l.google.com:19302,stun3.l.google.com:19302,stun4.l.google.com:19302";
} // namespace

ProdStage::ProdStage(DefaultsOnly)
{
    for (std::size_t i = 0; i < kConfigRoleCount; ++i) {
        const auto role = static_cast<ConfigRole>(i);
        const std::string name(roleName(role));
        // Every role is an address of the platform but the SIP domain, the
        // support e-mail address, the STUN list and the update signing key
        // (a release build pins its own; none refuses every update).
        values_[i] = role == ConfigRole::sipRealm      ? name + ".kelvora.example"
                     : role == ConfigRole::updateSigningKey ? std::string()
                     : role == ConfigRole::email       ? "support@kelvora.example"
                     : role == ConfigRole::stunServers ? kStunServers
                                                       : "https://" + name + ".kelvora.example/";
    }
    googleOauthClientId_ = kOauthClientId;
}

ProdStage ProdStage::defaults() { return ProdStage(DefaultsOnly{}); }

ProdStage::ProdStage() : ProdStage(DefaultsOnly{})
{
    const QString path = qEnvironmentVariable(kConfigEnvVar);
    if (!path.isEmpty())
        applyOverridesFile(path);
}

void ProdStage::applyOverridesFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError("cannot read configuration file " + path.toStdString() + ": " +
                          file.errorString().toStdString());
    const QByteArray data = file.readAll();
    nlohmann::json overrides;
    try {
        overrides = nlohmann::json::parse(data.constData(), data.constData() + data.size());
    } catch (const nlohmann::json::exception& e) {
        throw ConfigError("configuration file " + path.toStdString() + " is not valid JSON: " + e.what());
    }
    applyOverrides(overrides);
}

} // namespace tvy
