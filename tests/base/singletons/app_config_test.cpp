#include "base/app_config.h"
#include "base/env/prod_stage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <regex>

namespace {

TEST(AppConfigTest, StageMustBeSetBeforeItIsRead)
{
    tvy::AppConfig config;
    EXPECT_FALSE(config.hasStage());
    EXPECT_THROW(config.stage(), std::logic_error);
    config.ensureInitialized(std::make_shared<tvy::ProdStage>(tvy::ProdStage::defaults()));
    EXPECT_EQ(config.stage().name(), "ProdStage");
    EXPECT_EQ(config.stage().tvyBackendApi(), "https://tvyBackendApi.kelvora.example/");
}

TEST(ProdStageTest, EveryRoleHasABuiltInValue)
{
    const auto stage = tvy::ProdStage::defaults();
    for (std::size_t i = 0; i < tvy::kConfigRoleCount; ++i) {
        const auto role = static_cast<tvy::ConfigRole>(i);
        const std::string name(tvy::roleName(role));
        EXPECT_EQ(tvy::roleFromName(name), role);
        if (role == tvy::ConfigRole::sipRealm)
            EXPECT_EQ(stage.value(role), "sipRealm.kelvora.example");
        else if (role == tvy::ConfigRole::email) // the support e-mail address
            EXPECT_EQ(stage.value(role), "support@kelvora.example");
        else if (role == tvy::ConfigRole::stunServers) // host:port list, the operator's first
            EXPECT_EQ(stage.value(role).rfind("stun.kelvora.example:3478,", 0), 0u);
        else if (role == tvy::ConfigRole::updateSigningKey) // pinned by release builds
            EXPECT_EQ(stage.value(role), "");
        else
            EXPECT_EQ(stage.value(role), "https://" + name + ".kelvora.example/");
    }
    EXPECT_EQ(tvy::kConfigRoleCount, 35u);
    EXPECT_EQ(stage.sentryWindows(), "https://sentryWindows.kelvora.example/");
    EXPECT_FALSE(tvy::roleFromName("TvyBackendApi"));

    const auto oauth = stage.googleOauthWebAppCredentials();
    std::vector<std::string> keys;
    for (auto it = oauth.begin(); it != oauth.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"clientId", "redirectUri", "scope", "responseType", "prompt"}));
    EXPECT_TRUE(std::regex_match(oauth["clientId"].get<std::string>(),
                                 std::regex(R"([0-9]{12}-[a-z0-9]{32}\.apps\.googleusercontent\.com)")));
    EXPECT_EQ(oauth["redirectUri"], stage.appKelvora());
    EXPECT_EQ(oauth["scope"],
              "https://www.googleapis.com/auth/userinfo.email https://www.googleapis.com/auth/userinfo.profile");
    EXPECT_EQ(oauth["responseType"], "code");
    EXPECT_EQ(oauth["prompt"], "select_account consent");
}

class ProdStageFileTest : public ::testing::Test {
protected:
    void TearDown() override { qunsetenv(tvy::ProdStage::kConfigEnvVar); }
    void useFile(const QByteArray& content)
    {
        const QString path = dir.path() + "/config.json";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        qputenv(tvy::ProdStage::kConfigEnvVar, path.toUtf8());
    }
    QTemporaryDir dir;
};

TEST_F(ProdStageFileTest, TheFileNamedByTheEnvironmentOverridesRoles)
{
    useFile(R"({"tvyBackendApi": "http://127.0.0.1:8080/", "sipRealm": "127.0.0.1",
                "appKelvora": "http://127.0.0.1:9/app", "googleOauthClientId": "local-client",
                "sipCaCertificates": "/run/stack/ca.pem"})");
    const tvy::ProdStage stage;
    EXPECT_EQ(stage.tvyBackendApi(), "http://127.0.0.1:8080/");
    EXPECT_EQ(stage.sipRealm(), "127.0.0.1");
    EXPECT_EQ(stage.wss(), "https://wss.kelvora.example/") << "roles not named keep their value";
    EXPECT_EQ(stage.googleOauthWebAppCredentials()["redirectUri"], "http://127.0.0.1:9/app");
    EXPECT_EQ(stage.googleOauthClientId(), "local-client");
    EXPECT_EQ(stage.sipCaCertificates(), "/run/stack/ca.pem");
    EXPECT_EQ(tvy::ProdStage::defaults().sipCaCertificates(), "") << "production trusts the system's authorities only";
}

TEST_F(ProdStageFileTest, AnUnusableFileFails)
{
    const std::vector<QByteArray> bad = {
        R"({"tvyBackendApi": "http://x/", "noSuchRole": "y"})",
        R"({"tvyBackendApi": 5})",
        R"(["tvyBackendApi"])",
        R"({"tvyBackendApi": )",
    };
    for (const auto& content : bad) {
        useFile(content);
        EXPECT_THROW(tvy::ProdStage(), tvy::ConfigError) << content.toStdString();
    }
    qputenv(tvy::ProdStage::kConfigEnvVar, (dir.path() + "/missing.json").toUtf8());
    EXPECT_THROW(tvy::ProdStage(), tvy::ConfigError);

    auto stage = tvy::ProdStage::defaults();
    EXPECT_THROW(stage.applyOverrides(nlohmann::json::parse(R"({"wss": "ws://a/", "nope": "b"})")), tvy::ConfigError);
    EXPECT_EQ(stage.wss(), "https://wss.kelvora.example/") << "a rejected file changes nothing";
}

} // namespace
