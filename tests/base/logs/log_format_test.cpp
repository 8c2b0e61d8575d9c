#include "base/logs/log_fixture.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <memory>
#include <regex>
#include <stdexcept>

using namespace std::chrono_literals;
using tvy::DebugLevel;

namespace {

// 2026-12-14T14:05:09 UTC.
constexpr auto kInstant = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 14h + 5min + 9s;

struct Probe {
    virtual ~Probe() = default;
};
struct OtherProbe : Probe {};

class LogFormatTest : public tvy::test::LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        start(DebugLevel::admin);
        clock.setSystemTime(tvy::SystemTime(kInstant + 42ms));
    }
};

struct FormatCase {
    const char* name;
    std::function<void()> log;
    std::string expected;
};

TEST_F(LogFormatTest, LineOfEachLevelWithAndWithoutError)
{
    const std::string time = "TIME: 2026-12-14T14:05:09.042 ";
    const std::runtime_error failure("socket closed");
    const std::vector<FormatCase> cases = {
        {"debug has no colour", [] { tvy::log.d("bootstrap", "init"); }, "[D] " + time + "bootstrap:init"},
        {"debug with error", [] { tvy::log.d("Tag", "m", "why"); }, "[D] " + time + "Tag:m  ERROR: why"},
        {"info is colour 12", [] { tvy::log.i("Tag", "hello"); }, "\x1b[38;5;12m[I]\x1b[0m " + time + "Tag:hello"},
        {"warning is colour 208", [] { tvy::log.w("Tag", "careful"); },
         "\x1b[38;5;208m[W]\x1b[0m " + time + "Tag:careful"},
        {"warning with exception", [&] { tvy::log.w("Tag", "careful", failure); },
         "\x1b[38;5;208m[W]\x1b[0m " + time + "Tag:careful  ERROR: socket closed"},
        {"error is colour 196, stack not written",
         [&] { tvy::log.e("Tag", "failed", std::make_exception_ptr(failure), "#0 main"); },
         "\x1b[38;5;196m[E]\x1b[0m " + time + "Tag:failed  ERROR: socket closed"},
        {"error with a text error", [] { tvy::log.e("Tag", "failed", std::string("disk full")); },
         "\x1b[38;5;196m[E]\x1b[0m " + time + "Tag:failed  ERROR: disk full"},
        {"empty message", [] { tvy::log.d("Tag", ""); }, "[D] " + time + "Tag:"},
    };
    for (const auto& c : cases) {
        console.clear();
        c.log();
        ASSERT_EQ(console.size(), 1u) << c.name;
        EXPECT_EQ(console[0], c.expected) << c.name;
    }
    // The file gets the very same lines, colour codes included.
    logs().flush();
    std::string expectedFile;
    for (const auto& c : cases)
        expectedFile += c.expected + "\n";
    EXPECT_EQ(fileText(), expectedFile);
}

TEST_F(LogFormatTest, MicrosecondsOnlyWhenNotZero)
{
    clock.setSystemTime(tvy::SystemTime(kInstant + 7ms + 30us));
    tvy::log.d("T", "a");
    clock.setSystemTime(tvy::SystemTime(kInstant + 2s));
    tvy::log.d("T", "b");
    clock.setSystemTime(tvy::SystemTime(kInstant + 999999us));
    tvy::log.d("T", "c");
    EXPECT_THAT(console, testing::ElementsAre("[D] TIME: 2026-12-14T14:05:09.007030 T:a",
                                              "[D] TIME: 2026-12-14T14:05:11.000 T:b",
                                              "[D] TIME: 2026-12-14T14:05:09.999999 T:c"));
}

TEST_F(LogFormatTest, ObjectTagsWithAndWithoutIdentity)
{
    const OtherProbe probe;
    const OtherProbe other;
    const Probe* asBase = &probe;

    tvy::appDebug().setObjectIdentity(false);
    tvy::log.d(&probe, "plain");
    tvy::log.d(asBase, "dynamic type");
    tvy::log.d("Text", "text tag");

    tvy::appDebug().setObjectIdentity(true);
    tvy::log.d(&probe, "one");
    tvy::log.d(asBase, "two");
    tvy::log.d(&other, "three");
    tvy::log.d("Text", "text tag");

    ASSERT_EQ(console.size(), 7u);
    const std::string prefix = "[D] TIME: 2026-12-14T14:05:09.042 ";
    EXPECT_EQ(console[0], prefix + "OtherProbe:plain");
    EXPECT_EQ(console[1], prefix + "OtherProbe:dynamic type");
    EXPECT_EQ(console[2], prefix + "Text:text tag");
    EXPECT_EQ(console[6], prefix + "Text:text tag") << "a text tag never gets a hash";

    const std::regex withHash("OtherProbe@([0-9]+):(one|two|three)");
    std::smatch m1, m2, m3;
    std::string t1 = console[3].substr(prefix.size()), t2 = console[4].substr(prefix.size()),
                t3 = console[5].substr(prefix.size());
    ASSERT_TRUE(std::regex_match(t1, m1, withHash)) << console[3];
    ASSERT_TRUE(std::regex_match(t2, m2, withHash)) << console[4];
    ASSERT_TRUE(std::regex_match(t3, m3, withHash)) << console[5];
    EXPECT_EQ(m1[1], m2[1]) << "same object, same hash";
    EXPECT_NE(m1[1], m3[1]) << "another object, another hash";
}

TEST_F(LogFormatTest, LogTagAndLogErrorTexts)
{
    const std::runtime_error failure("bad");
    EXPECT_EQ(tvy::LogTag("Name").text(true), "Name");
    EXPECT_EQ(tvy::LogTag(&failure).text(false), "runtime_error");
    EXPECT_FALSE(tvy::LogError().isSet());
    EXPECT_FALSE(tvy::LogError(std::exception_ptr()).isSet());
    EXPECT_EQ(tvy::LogError(failure).text(), "bad");
    EXPECT_EQ(tvy::LogError(std::make_exception_ptr(42)).text(), "unknown error");
}

// A tag may name an object that is gone already (a coroutine resumed after
// its object died): with logging off, the tag's object is never read.
class SilentLogTest : public tvy::test::LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        start(DebugLevel::none);
    }
};

TEST_F(SilentLogTest, AnObjectTagIsNotReadWhileLoggingIsOff)
{
    const Probe* none = nullptr; // reading its type would throw std::bad_typeid
    auto freed = std::make_unique<OtherProbe>();
    const Probe* gone = freed.get();
    freed.reset(); // reading it would be a use after free
    for (const Probe* tag : {none, gone}) {
        EXPECT_NO_THROW(tvy::log.d(tag, "late"));
        EXPECT_NO_THROW(tvy::log.w(tag, "late", "why"));
        EXPECT_NO_THROW(tvy::log.e(tag, "late", "why"));
        EXPECT_NO_THROW(tvy::LogTag{tag});
    }
    EXPECT_TRUE(console.empty());
}

} // namespace
