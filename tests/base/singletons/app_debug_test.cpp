#include "base/app_debug.h"
#include "base/logs/log_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

using tvy::DebugLevel;

namespace {

class AppDebugTest : public tvy::test::LogFixture {
protected:
    void TearDown() override
    {
        tvy::appDebug().setEnvSource({});
        LogFixture::TearDown();
    }

    // Runs the initialisation on `content` from a freshly disposed state.
    void initialise(std::optional<std::string> content)
    {
        auto& debug = tvy::appDebug();
        debug.dispose();
        debug.setObjectIdentity(true);
        debug.setEnvSource([content] { return content; });
        tvy::test::DebugLogCapture::messages().clear();
        tvy::test::await(debug.ensureInitialized());
    }
};

struct EnvCase {
    const char* name;
    std::optional<std::string> content;
    DebugLevel level;
    bool encryption;
    bool identity;
    bool sipLogs;
    std::optional<std::string> proxy;
};

TEST_F(AppDebugTest, DebugEnvTable)
{
    const std::vector<EnvCase> cases = {
        {"no file", std::nullopt, DebugLevel::none, true, true, false, std::nullopt},
        {"empty file", "", DebugLevel::none, true, true, false, std::nullopt},
        {"blank file", " \n\n", DebugLevel::none, true, true, false, std::nullopt},
        {"TVY_DEBUG=true alone", "TVY_DEBUG=true", DebugLevel::admin, true, false, false, std::nullopt},
        {"TVY_DEBUG=TRUE alone", "TVY_DEBUG=TRUE\n", DebugLevel::admin, true, false, false, std::nullopt},
        {"every key", "TVY_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\nOBJECT_IDENTITY=true\nSIP_LOGS=true\n"
                      "DEBUG_PROXY=Proxy.Local:8888\n",
         DebugLevel::admin, false, true, true, "proxy.local:8888"},
        {"values in any case", "SIP_LOGS=TRUE\nLOCAL_STORAGE_ENCRYPTION=False\nTVY_DEBUG=True\nOBJECT_IDENTITY=TRUE",
         DebugLevel::admin, false, true, true, std::nullopt},
        {"other values than true/false", "TVY_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=no\nOBJECT_IDENTITY=1\nSIP_LOGS=yes",
         DebugLevel::admin, true, false, false, std::nullopt},
        {"TVY_DEBUG=false ignores the rest",
         "TVY_DEBUG=false\nLOCAL_STORAGE_ENCRYPTION=false\nOBJECT_IDENTITY=false\nSIP_LOGS=true\nDEBUG_PROXY=p:1",
         DebugLevel::none, true, true, false, std::nullopt},
        {"no TVY_DEBUG ignores the rest", "LOCAL_STORAGE_ENCRYPTION=false\nSIP_LOGS=true", DebugLevel::none, true,
         true, false, std::nullopt},
        {"dotenv comments, export and quotes",
         "# developer build\r\nexport TVY_DEBUG=\"true\"\r\nDEBUG_PROXY='HTTP://127.0.0.1:8080'\r\nnot a line\r\n",
         DebugLevel::admin, true, false, false, "http://127.0.0.1:8080"},
    };
    for (const auto& c : cases) {
        initialise(c.content);
        const auto& d = tvy::appDebug();
        EXPECT_TRUE(d.isInitialized()) << c.name;
        EXPECT_EQ(d.debugLevel(), c.level) << c.name;
        EXPECT_EQ(d.isDebugEnabled(), c.level != DebugLevel::none) << c.name;
        EXPECT_EQ(d.localStorageEncryption(), c.encryption) << c.name;
        EXPECT_EQ(d.objectIdentity(), c.identity) << c.name;
        EXPECT_EQ(d.sipLogs(), c.sipLogs) << c.name;
        EXPECT_EQ(d.debugProxy(), c.proxy) << c.name;
        const bool noConfig = !c.content || c.content->find_first_not_of(" \n") == std::string::npos;
        EXPECT_EQ(testing::Matches(testing::Contains(testing::EndsWith(":initialization: no debug config")))(
                      tvy::test::DebugLogCapture::messages()),
                  noConfig)
            << c.name;
    }
}

TEST_F(AppDebugTest, SetDebugModeNotifiesOnlyOnChange)
{
    auto& d = tvy::appDebug();
    QSignalSpy spy(&d, &tvy::AppDebug::debugLevelChanged);
    start(DebugLevel::none);
    d.setDebugMode(DebugLevel::none);
    EXPECT_EQ(spy.count(), 0);
    d.setDebugMode(DebugLevel::admin);
    d.setDebugMode(DebugLevel::admin);
    d.setDebugMode(DebugLevel::user);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].value<DebugLevel>(), DebugLevel::admin);
    EXPECT_EQ(spy[1][0].value<DebugLevel>(), DebugLevel::user);
    EXPECT_TRUE(d.isDebugEnabled());
}

TEST_F(AppDebugTest, ToJsonAndDispose)
{
    initialise("TVY_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\nOBJECT_IDENTITY=true\nSIP_LOGS=true\nDEBUG_PROXY=p:1");
    auto& d = tvy::appDebug();
    EXPECT_EQ(d.toJson().dump(),
              R"({"TVY_DEBUG":true,"LOCAL_STORAGE_ENCRYPTION":false,"SIP_LOGS":true,"DEBUG_PROXY":"p:1"})");

    QSignalSpy spy(&d, &tvy::AppDebug::debugLevelChanged);
    d.dispose();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(d.isInitialized());
    EXPECT_TRUE(d.objectIdentity()) << "dispose keeps object identity";
    EXPECT_EQ(d.toJson().dump(),
              R"({"TVY_DEBUG":false,"LOCAL_STORAGE_ENCRYPTION":true,"SIP_LOGS":false,"DEBUG_PROXY":null})");
}

TEST(DebugLevelTest, FromIntAndText)
{
    EXPECT_EQ(tvy::debugLevelFromInt(std::nullopt), DebugLevel::none);
    EXPECT_EQ(tvy::debugLevelFromInt(0), DebugLevel::none);
    EXPECT_EQ(tvy::debugLevelFromInt(1), DebugLevel::admin);
    EXPECT_EQ(tvy::debugLevelFromInt(2), DebugLevel::user);
    EXPECT_EQ(tvy::debugLevelFromInt(3), DebugLevel::none);
    EXPECT_EQ(tvy::debugLevelFromInt(-1), DebugLevel::none);
    EXPECT_EQ(tvy::debugLevelText(DebugLevel::none), "DebugLevel.none");
    EXPECT_EQ(tvy::debugLevelText(DebugLevel::admin), "DebugLevel.admin");
    EXPECT_EQ(tvy::debugLevelText(DebugLevel::user), "DebugLevel.user");
}

} // namespace
