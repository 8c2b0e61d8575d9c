// The support chat's identity and the choice between the chat in the
// program and the support page in the browser, on a fake clock.

#include "services/intercom/intercom_service.h"

#include "support/event_loop.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace tvy::test {
namespace {

using Kind = IntercomSupportAction::Kind;

User user(std::optional<std::string> hash)
{
    User u;
    u.id = 7001;
    u.intercomUserHash = std::move(hash);
    return u;
}

class IntercomServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clock);
        IntercomService::logoutUser();
    }
    void TearDown() override
    {
        IntercomService::logoutUser();
        processEvents();
        setClock(nullptr);
    }
    // Starts a resolution; it settles as the test moves the clock or the
    // identity.
    Task<IntercomSupportAction> resolve(bool webView = true)
    {
        return IntercomService::resolveSupportAction("https://support.example/", [webView] { return webView; });
    }
    void advance(Millis d)
    {
        clock.advance(d);
        processEvents();
    }
    FakeClock clock;
};

TEST_F(IntercomServiceTest, OpensTheChatOnlyWithAnIdentityAndAWebView)
{
    struct Case {
        const char* name;
        std::optional<std::string> hash;
        bool webView;
        Kind kind;
    } cases[] = {
        {"identity and web view", "h-1", true, Kind::webView},
        {"no web view", "h-1", false, Kind::externalUrl},
        {"a user without a hash", std::nullopt, true, Kind::externalUrl},
    };
    for (const Case& c : cases) {
        IntercomService::logoutUser();
        IntercomService::loginUser(user(c.hash));
        auto task = resolve(c.webView);
        advance(IntercomService::kIdentityWait);
        const IntercomSupportAction action = await(task);
        EXPECT_EQ(action.kind, c.kind) << c.name;
        if (c.kind == Kind::webView) {
            EXPECT_EQ(action.userId, "7001");
            EXPECT_EQ(action.userHash, "h-1");
        } else {
            EXPECT_EQ(action.url, "https://support.example/") << c.name;
        }
    }
}

TEST_F(IntercomServiceTest, WaitsFiveSecondsForTheIdentityAndEndsTheWaitAtLogout)
{
    // The hash arrives within the wait: the chat.
    auto early = resolve();
    advance(Millis{4000});
    IntercomService::loginUser(user("h-2"));
    processEvents();
    EXPECT_EQ(await(early).kind, Kind::webView);

    // None within 5 s: the browser; the identity that comes later serves
    // the next choice at once.
    IntercomService::logoutUser();
    auto late = resolve();
    advance(Millis{4999});
    EXPECT_FALSE(late.isDone());
    advance(Millis{1});
    EXPECT_EQ(await(late).kind, Kind::externalUrl);
    IntercomService::loginUser(user("h-3"));
    EXPECT_EQ(await(resolve()).kind, Kind::webView);

    // A logout ends a wait at once.
    IntercomService::logoutUser();
    auto waiting = resolve();
    processEvents();
    IntercomService::logoutUser();
    processEvents();
    EXPECT_TRUE(waiting.isDone());
    EXPECT_EQ(await(waiting).kind, Kind::externalUrl);
}

TEST_F(IntercomServiceTest, TheStartScriptCarriesEveryValueAsAJsonString)
{
    const std::string id = R"(7"0'1</script>\)";
    const std::string hash = "h\"');alert(1);//";
    const std::string script = IntercomService::bootstrapScript(
        {"https://api.example", "app\"1", "https://widget.example"}, id, hash, "/*bridge*/");
    EXPECT_EQ(script.rfind("/*bridge*/", 0), 0u) << "the bridge library comes first";
    // The values sit in one object literal, which parses back to them.
    const auto start = script.find("var config = ") + 13;
    const auto end = script.find("};", start) + 1;
    const std::string literal = script.substr(start, end - start);
    std::string json = literal;
    for (const char* key : {"apiBase", "appId", "widgetUrl", "userId", "userHash"}) {
        const std::string bare = std::string(key) + ": ";
        const auto at = json.find(bare);
        ASSERT_NE(at, std::string::npos) << key;
        json.replace(at, bare.size(), "\"" + std::string(key) + "\": ");
    }
    const auto parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["userId"], id);
    EXPECT_EQ(parsed["userHash"], hash);
    EXPECT_EQ(parsed["appId"], "app\"1");
    EXPECT_EQ(parsed["widgetUrl"], "https://widget.example");
}

} // namespace
} // namespace tvy::test
