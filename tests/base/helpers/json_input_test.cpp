// The bounded JSON parse, the one checked conversion of numbers that every
// reader of outside input goes through, and the one reader of records'
// members.

#include "base/api_exception.h"
#include "base/helpers/json_input.h"
#include "base/helpers/json_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

using namespace tvy;
using json_input::JsonLimitError;
using Json = nlohmann::ordered_json;

namespace {

// Wraps inner in depth arrays, so nested(2, "1") gives [[1]]. An empty inner leaves the innermost
// array empty, which is still valid JSON.
std::string nested(std::size_t depth, const std::string& inner = "")
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonInput, NestingIsCountedOutsideStringsAndRefusedPastTheCap)
{
    // At 1 MiB the size cap is far above the longest row, about 200,000 bytes. Size and depth
    // raise the same error type, so a tight cap here could hide a broken depth check.
    constexpr std::size_t cap = 1 << 20;
    struct Row {
        const char* name;
        std::string text;
        bool refused;
    };
    // The rows with strings test where the scan believes a string ends. In the escaped backslash
    // row the string closes after two backslashes, so the kMaxDepth arrays behind it count, and
    // the outer array makes them one too many. The sibling row reaches a depth of 201 twice, which
    // must not be summed to more.
    const Row rows[] = {
        {"as deep as allowed", nested(json_input::kMaxDepth, "1"), false},
        {"one level more", nested(json_input::kMaxDepth + 1, "1"), true},
        {"100,000 arrays in 200 KB", nested(100000), true},
        {"objects count as arrays do",
         [] {
             std::string t;
             // Counting from 0 up to and including kMaxDepth opens kMaxDepth + 1 objects, matched
             // by the same number of closing braces. The text is valid JSON and can be refused for
             // its depth alone.
             for (std::size_t i = 0; i <= json_input::kMaxDepth; ++i)
                 t += "{\"a\":";
             return t + "1" + std::string(json_input::kMaxDepth + 1, '}');
         }(),
         true},
        {"brackets inside a string", "[\"" + std::string(5000, '[') + "\"]", false},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(5000, '{') + "\"]", false},
        {"an escaped backslash does", "[\"\\\\\"," + nested(json_input::kMaxDepth) + "]", true},
        {"siblings do not add up", "[" + nested(200) + "," + nested(200) + "]", false},
    };
    for (const auto& r : rows) {
        // The scan and the parse are checked on the same text, so they cannot drift apart on what
        // is too deep. The accepted rows must also be valid JSON, since a syntax error would throw
        // as well.
        EXPECT_EQ(json_input::nestsDeeperThan(r.text), r.refused) << r.name;
        if (r.refused)
            EXPECT_THROW(json_input::parse(r.text, cap), JsonLimitError) << r.name;
        else
            EXPECT_NO_THROW(json_input::parse(r.text, cap)) << r.name;
    }
}

TEST(JsonInput, SizeCapAndTextsThatAreNoJson)
{
    const std::string text = R"({"a":"0123456789"})";
    // The text is 18 bytes long and the cap is inclusive: 18 passes and 17 throws.
    EXPECT_EQ(json_input::parse(text, text.size())["a"], "0123456789");
    EXPECT_THROW(json_input::parse(text, text.size() - 1), JsonLimitError);
    // parseOrDiscard turns a syntax error into a discarded value but still throws when a limit is
    // passed, so its callers have two outcomes to handle.
    EXPECT_THROW(json_input::parseOrDiscard(text, text.size() - 1), JsonLimitError);

    EXPECT_THROW(json_input::parse("not json", 100), Json::parse_error);
    EXPECT_TRUE(json_input::parseOrDiscard("not json", 100).is_discarded());
    // The parser refuses a number no double holds.
    EXPECT_TRUE(json_input::parseOrDiscard("[1e400]", 100).is_discarded());
    // A limit error reads as unprocessable data to the program's callers.
    try {
        // 300 arrays take 600 bytes, well under the cap of 10,000, so the error comes from the
        // depth.
        json_input::parse(nested(300), 10000);
        ADD_FAILURE() << "not refused";
    } catch (...) {
        // The cast gives null for any other exception type, which fails the expectation.
        EXPECT_TRUE(dynamic_cast<const UnableToProcess*>(ApiException::get(
            ApiException::handleException(std::current_exception()))));
    }
}

TEST(JsonInput, NumbersConvertOnlyWithinTheTargetsRange)
{
    using I64 = std::optional<std::int64_t>;
    using I32 = std::optional<int>;
    // Each row holds one JSON number and the result wanted from five conversions, with nullopt for
    // a refusal. The whole columns take integers as the parser stored them; the truncated columns
    // also take doubles and cut the fraction towards zero, so -7.9 gives -7 and not -8.
    struct Row {
        const char* text;
        I64 whole64;
        I32 whole32;
        I64 truncated64;
        I32 truncated32;
        std::optional<std::uint32_t> wholeUnsigned;
    };
    const std::nullopt_t no = std::nullopt;
    // The edges matter because a cast out of range would wrap or be undefined.
    // 18446744073709551615 is stored unsigned and would turn into -1 as a signed 64-bit value.
    // INT64_MAX has no exact double and rounds up to 2^63, so an upper check written as "not above
    // INT64_MAX" in doubles would let 9223372036854775808.0 through. A double is refused as a
    // whole number even without a fraction, as -9223372036854775808.0 shows.
    const Row rows[] = {
        {"5", 5, 5, 5, 5, 5u},
        {"-5", -5, -5, -5, -5, no},
        {"1024.9", no, no, 1024, 1024, no},
        {"-7.9", no, no, -7, -7, no},
        {"2147483647", 2147483647, 2147483647, 2147483647, 2147483647, 2147483647u},
        {"2147483648", 2147483648LL, no, 2147483648LL, no, 2147483648u},
        {"-2147483649", -2147483649LL, no, -2147483649LL, no, no},
        {"4294967296", 4294967296LL, no, 4294967296LL, no, no},
        {"9223372036854775807", INT64_MAX, no, INT64_MAX, no, no},
        {"-9223372036854775808", INT64_MIN, no, INT64_MIN, no, no},
        {"18446744073709551615", no, no, no, no, no},
        // Beyond every integer: the parser makes these doubles.
        {"18446744073709551616", no, no, no, no, no},
        {"9223372036854775808.0", no, no, no, no, no},
        // ... which may round: this one reads as -2^63, the next double below
        // it does not fit.
        {"-9223372036854775809", no, no, INT64_MIN, no, no},
        {"-9223372036854777856", no, no, no, no, no},
        {"1e300", no, no, no, no, no},
        {"-1e300", no, no, no, no, no},
        {"-9223372036854775808.0", no, no, INT64_MIN, no, no},
        {"2147483647.5", no, no, 2147483647, 2147483647, no},
        {"\"5\"", no, no, no, no, no},
        {"true", no, no, no, no, no},
        {"null", no, no, no, no, no},
        {"[5]", no, no, no, no, no},
        {"{\"n\":5}", no, no, no, no, no},
    };
    for (const auto& r : rows) {
        const Json v = Json::parse(r.text);
        EXPECT_EQ(json_input::wholeNumber<std::int64_t>(v), r.whole64) << r.text;
        EXPECT_EQ(json_input::wholeNumber<int>(v), r.whole32) << r.text;
        EXPECT_EQ(json_input::truncatedNumber<std::int64_t>(v), r.truncated64) << r.text;
        EXPECT_EQ(json_input::truncatedNumber<int>(v), r.truncated32) << r.text;
        EXPECT_EQ(json_input::wholeNumber<std::uint32_t>(v), r.wholeUnsigned) << r.text;
        // The same for the unordered kind of value.
        EXPECT_EQ(json_input::truncatedNumber<std::int64_t>(nlohmann::json::parse(r.text)), r.truncated64) << r.text;
        // A real number is given for just the values the parser marks as numbers; "5" in quotes
        // and true yield none.
        EXPECT_EQ(json_input::realNumber(v).has_value(), v.is_number()) << r.text;
    }
}

TEST(JsonInput, WholeNumbersGivenAsText)
{
    struct Row {
        Json value;
        std::optional<std::int64_t> expected;
    };
    // As text the number must fill the string exactly: a sign other than minus, a space, a
    // trailing letter or a fraction refuses it. 9223372036854775808 is one past INT64_MAX and is
    // refused instead of being clamped.
    const Row rows[] = {
        {12, 12},
        {"12", 12},
        {"-12", -12},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"1x", std::nullopt},
        {" 1", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {1.5, std::nullopt},
        {true, std::nullopt},
        {Json::parse("18446744073709551615"), std::nullopt},
    };
    for (const auto& r : rows)
        EXPECT_EQ(json_input::wholeNumberOrText<std::int64_t>(r.value), r.expected) << r.value.dump();
}

// The reader with an error of the test's own, so that what fails, and how it
// says so, shows in each row.
struct ReaderFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Being noreturn, this must leave by throwing; returning from it would be undefined behaviour.
[[noreturn]] void throwReaderFailure(const std::string& message) { throw ReaderFailure(message); }
constexpr JsonReader kReader{&throwReaderFailure};

std::string shown(bool v) { return v ? "true" : "false"; }
// The quotes keep a text apart from the bare words used for other results, so the text none would
// differ from an absent value.
std::string shown(const std::string& v) { return "\"" + v + "\""; }
std::string shown(std::int64_t v) { return std::to_string(v); }
// Printed through JSON, 400 becomes 400.0, which shows that the value was read as a double;
// std::to_string would give 400.000000.
std::string shown(double v) { return Json(v).dump(); }
// Without this overload a pointer would convert to bool and print as true.
std::string shown(const Json* v) { return v ? v->dump() : "none"; }
// The overloads above must stay declared before this template. For an argument such as
// std::string, argument-dependent lookup searches std and not this namespace, so a later overload
// would not be found.
template <class T>
std::string shown(const std::optional<T>& v)
{
    return v ? shown(*v) : "none";
}

TEST(JsonReader, AbsenceRuleOfTheCallAndTheErrorOfTheReader)
{
    using Read = std::function<std::string(const Json&)>;
    // These three read the same member and differ in the absence rule alone: no value, the
    // fallback, or a failure.
    const Read optText = [](const Json& r) { return shown(kReader.optText(r, "k")); };
    const Read textOr = [](const Json& r) { return shown(kReader.text(r, "k", "fallback")); };
    const Read text = [](const Json& r) { return shown(kReader.text(r, "k")); };
    struct Row {
        const char* name;
        Read read;
        const char* record;
        const char* gives; // the value as JSON, "none", or the failure's message
    };
    // A null member counts as absent, while an empty text is present and wins over the fallback. A
    // wrong type or a number out of range fails even where the call allows absence or has a
    // fallback, so bad data is not mistaken for missing data.
    const Row rows[] = {
        {"absent, optional", optText, R"({})", "none"},
        {"null, optional", optText, R"({"k":null})", "none"},
        {"absent, with a fallback", textOr, R"({})", R"("fallback")"},
        {"null, with a fallback", textOr, R"({"k":null})", R"("fallback")"},
        {"absent, required", text, R"({})", R"("k" is missing)"},
        {"null, required", text, R"({"k":null})", R"("k" is missing)"},
        {"present, each rule", optText, R"({"k":"v"})", R"("v")"},
        {"present over the fallback", textOr, R"({"k":""})", R"("")"},
        {"wrong type, optional", optText, R"({"k":5})", R"("k" is not a text)"},
        {"wrong type, with a fallback", textOr, R"({"k":true})", R"("k" is not a text)"},
        {"wrong type, required", text, R"({"k":{}})", R"("k" is not a text)"},
        {"record no object", optText, R"([{"k":"v"}])", R"(not an object where "k" was expected)"},
        {"flag", [](const Json& r) { return shown(kReader.boolean(r, "k")); }, R"({"k":false})", "false"},
        {"flag as text", [](const Json& r) { return shown(kReader.boolean(r, "k", true)); }, R"({"k":"false"})",
         R"("k" is not a boolean)"},
        {"whole number", [](const Json& r) { return shown(kReader.integer(r, "k")); }, R"({"k":-7})", "-7"},
        {"fraction as a whole number", [](const Json& r) { return shown(kReader.optInteger(r, "k")); },
         R"({"k":7.5})", R"("k" is not a whole number in range)"},
        {"whole number past the range", [](const Json& r) { return shown(kReader.integer(r, "k", 0)); },
         R"({"k":18446744073709551615})", R"("k" is not a whole number in range)"},
        {"number written whole", [](const Json& r) { return shown(kReader.number(r, "k", 0.0)); }, R"({"k":400})",
         "400.0"},
        {"number as text", [](const Json& r) { return shown(kReader.number(r, "k", 0.0)); }, R"({"k":"400"})",
         R"("k" is not a number)"},
        {"object", [](const Json& r) { return kReader.object(r, "k").dump(); }, R"({"k":{"a":1}})", R"({"a":1})"},
        {"list as an object", [](const Json& r) { return shown(kReader.optObject(r, "k")); }, R"({"k":[]})",
         R"("k" is not an object)"},
        {"list", [](const Json& r) { return kReader.list(r, "k").dump(); }, R"({"k":[1]})", "[1]"},
        {"absent list, required", [](const Json& r) { return kReader.list(r, "k").dump(); }, R"({})",
         R"("k" is missing)"},
        {"object as a list", [](const Json& r) { return shown(kReader.optList(r, "k")); }, R"({"k":{}})",
         R"("k" is not a list)"},
        {"the value itself no object", [](const Json& r) { return kReader.asObject(r, "the record").dump(); },
         R"("x")", "the record is not a JSON object"},
        {"a mapped value that is none",
         [](const Json& r) { return shown(kReader.required(std::optional<std::int64_t>(), "kind")); }, R"({})",
         R"("kind" is missing)"},
    };
    for (const Row& row : rows) {
        std::string got;
        try {
            // The parsed record is a temporary that lives until the end of this statement. The
            // readers turn pointers and references into text before that, so nothing dangling is
            // left in got.
            got = row.read(Json::parse(row.record));
        } catch (const ReaderFailure& e) {
            // The message becomes the row's result, which lets one column describe values and
            // failures alike. An exception of another type is not caught here and fails the test.
            got = e.what();
        }
        EXPECT_EQ(got, row.gives) << row.name;
    }
}

} // namespace
