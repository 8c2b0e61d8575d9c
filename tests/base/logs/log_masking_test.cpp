#include "base/log_masking.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(LogMaskingTest, SecretNamesInAnyLetterCase)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"password", true},       {"Password", true},       {"newPassword", true},     {"PASSWORD_HASH", true},
        {"token", true},          {"accessToken", true},    {"refresh_token", true},   {"X-Token", true},
        {"secret", true},         {"clientSecret", true},   {"apiKey", true},          {"API_KEY", true},
        {"api-key", true},        {"x-api-key", true},      {"authKey", true},         {"AUTH_KEY", true},
        {"auth-key", true},       {"Authorization", true},  {"proxy-authorization", true},
        {"code", true},           {"authCode", true},       {"Credential", true},      {"userCredentials", true},
        {"api", false},           {"apiVersion", false},    {"author", false},         {"auth", false},
        {"key", false},           {"keyboard", false},      {"login", false},          {"api__key", false},
        {"", false},
    };
    for (const auto& [name, secret] : cases)
        EXPECT_EQ(tvy::isSecretName(name), secret) << name;
}

TEST(LogMaskingTest, MasksNestedKeysAndListsKeepingOrder)
{
    const auto input = nlohmann::ordered_json::parse(R"({
        "method": "tvyApplicationAuthSips",
        "params": {"login": "agent", "Password": "p", "nested": {"API_KEY": {"deep": 1}, "keep": [1, 2]}},
        "accounts": [{"sipPassword": "s", "user": "u"}, "token", {"list": [{"AuthKey": 5}]}],
        "authorization": null
    })");
    const auto expected = nlohmann::ordered_json::parse(R"({
        "method": "tvyApplicationAuthSips",
        "params": {"login": "agent", "Password": "***", "nested": {"API_KEY": "***", "keep": [1, 2]}},
        "accounts": [{"sipPassword": "***", "user": "u"}, "token", {"list": [{"AuthKey": "***"}]}],
        "authorization": "***"
    })");
    const auto masked = tvy::maskSecrets(input);
    EXPECT_EQ(masked.dump(), expected.dump()) << "values masked, order kept, texts in lists untouched";
    EXPECT_EQ(input["params"]["Password"], "p") << "the input is not changed";

    const auto plain = nlohmann::json::parse(R"({"b": {"secretValue": 1}, "a": [{"Token": "t"}]})");
    EXPECT_EQ(tvy::maskSecrets(plain), nlohmann::json::parse(R"({"b": {"secretValue": "***"}, "a": [{"Token": "***"}]})"));

    // A text under a "code" name is a secret (a sign-in code); a number is an
    // error or status code and stays.
    const auto codes = nlohmann::ordered_json::parse(
        R"({"error": {"code": -32000, "message": "m"}, "oauth": {"code": "4/0Ab", "statusCode": 200}, "credentials": 7})");
    EXPECT_EQ(tvy::maskSecrets(codes).dump(),
              R"({"error":{"code":-32000,"message":"m"},"oauth":{"code":"***","statusCode":200},"credentials":"***"})");
    EXPECT_EQ(tvy::maskSecrets(nlohmann::ordered_json(7)), 7);
}

TEST(LogMaskingTest, MasksQueryParametersAndUserPasswords)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://a.example/x", "https://a.example/x"},
        {"https://a.example/x?token=abc", "https://a.example/x?token=***"},
        {"https://a.example/x?user=1&Token=abc&API-KEY=k&page=2", "https://a.example/x?user=1&Token=***&API-KEY=***&page=2"},
        {"wss://a.example/ws?access_token=t#frag", "wss://a.example/ws?access_token=***#frag"},
        {"https://a.example/x?api%5Fkey=k&empty=&flag", "https://a.example/x?api%5Fkey=***&empty=&flag"},
        {"https://a.example/x?author=me", "https://a.example/x?author=me"},
        {"kelvora-oauth://auth?code=4%2F0Ab&state=s", "kelvora-oauth://auth?code=***&state=s"},
        {"https://user:pw@a.example/x?q=1", "https://user:***@a.example/x?q=1"},
        {"https://user@a.example/x", "https://user@a.example/x"},
        {"/relative?password=p", "/relative?password=***"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(tvy::maskQuery(in), out) << in;
}

} // namespace
