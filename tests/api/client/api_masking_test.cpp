/*
 * Checks that the values of secret keys are replaced by *** in JSON data and URL queries meant for
 * the log, while the rest stays as it was. Names match without regard to case, and dump() on
 * ordered_json makes the order of keys part of the comparison.
 */
#include "api/api_masking.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace tvy::api_masking;
using json = nlohmann::ordered_json;

namespace {

TEST(ApiMaskingTest, MasksSecretKeysAtAnyDepthAndKeepsOrder)
{
    // The near misses matter: mySettings stays although settings is masked, while secretary is
    // masked like a secret. The key decides, so the bare string "plain" is kept.
    const json data = json::parse(R"({
      "login": "anna", "Password": "p", "nested": {"deep": {"AUTH_KEY": "a", "keep": 1}},
      "list": [{"authKey": "k", "n": 2}, "plain", [{"x-api-key": "z"}]],
      "settings": "base64...", "mySettings": "shown", "accessToken": "t", "secretary": "s", "authorization": "b"})");
    const json masked = loggable(data);
    EXPECT_EQ(masked.dump(),
              R"({"login":"anna","Password":"***","nested":{"deep":{"AUTH_KEY":"***","keep":1}},)"
              R"("list":[{"authKey":"***","n":2},"plain",[{"x-api-key":"***"}]],)"
              R"("settings":"***","mySettings":"shown","accessToken":"***","secretary":"***","authorization":"***"})");
    EXPECT_EQ(data["Password"], "p"); // the original is untouched
    EXPECT_EQ(loggable(json(5)), json(5));
}

TEST(ApiMaskingTest, MasksSecretQueryParametersOnly)
{
    struct Row {
        const char* url;
        const char* masked;
    };
    // The query runs from the ? to the #, so token=1 in the path, password=1 before the ? and
    // token=keep in the fragment stay. An empty value is masked too, as in Auth-Key=.
    const Row rows[] = {
        {"https://h/p?token=abc&page=2&API_KEY=xyz#frag", "https://h/p?token=***&page=2&API_KEY=***#frag"},
        {"https://h/p?page=1", "https://h/p?page=1"},
        {"https://h/token=1/p?x=1", "https://h/token=1/p?x=1"},
        {"https://h/p?Auth-Key=&q=a#token=keep", "https://h/p?Auth-Key=***&q=a#token=keep"},
        {"https://h/a&password=1?password=2", "https://h/a&password=1?password=***"},
        {"https://h/p", "https://h/p"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(loggableUrl(QString::fromUtf8(r.url)).toStdString(), r.masked) << r.url;
}

} // namespace
