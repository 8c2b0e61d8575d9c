/*
 * Checks how phone numbers, SIP addresses, durations, dates, sizes and URIs become text, which
 * addresses may be opened, and when a debounced action runs. The fixture installs a FakeClock and
 * sets Kyiv local time before each test. nowIs sets the wall time that dates are compared with,
 * while advance moves time forward until the debouncer's action is due. The opener given to
 * UriHelper outlasts the call that sets it, so the test that replaces it puts an empty one back.
 */
#include "base/helpers/date_time_helper.h"
#include "base/helpers/debouncer.h"
#include "base/helpers/str_helper.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "base/helpers/uri_helper.h"

#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace tvy;
using namespace std::chrono_literals;

namespace {

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clk);
        qputenv("TZ", "Europe/Kyiv");
        // The C library may keep the old zone until tzset reads TZ again, so this has to follow
        // qputenv.
        tzset();
    }
    void TearDown() override { setClock(nullptr); }
    // Passes on the instant alone; the zone of t matters just for working out that instant.
    void nowIs(const QDateTime& t) { clk.setSystemTime(SystemTime(std::chrono::milliseconds(t.toMSecsSinceEpoch()))); }
    FakeClock clk;
};

TEST_F(HelpersTest, StrHelper)
{
    EXPECT_TRUE(StrHelper::comparePhoneNumbers("+380501", "380501"));
    // One leading plus is ignored in the comparison, not a run of them.
    EXPECT_FALSE(StrHelper::comparePhoneNumbers("++1", "1"));
    EXPECT_EQ(StrHelper::getPhoneNumberFromDiversion("<sip:0441234@pbx>;reason=busy"), "0441234");
    EXPECT_EQ(StrHelper::getPhoneNumberFromDiversion("<sip:abc@pbx>"), std::nullopt);
    // The last nine digits are kept: twelve digits starting with 380 lose those three. Eight
    // digits are too few and throw instead of giving a shorter result.
    EXPECT_EQ(StrHelper::extractNineDigits("+380501234567"), "501234567");
    try {
        StrHelper::extractNineDigits("12345678");
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Phone number must be at least 9 digits long");
    }
    EXPECT_EQ(StrHelper::getSipUsername("sip:alice@host"), "alice");
    EXPECT_EQ(StrHelper::getSipUsername("\"A\" <sip:bob@host>"), "bob");
    EXPECT_EQ(StrHelper::getSipUsername("sip:carol"), "carol");
    EXPECT_EQ(StrHelper::getSipUsername("dave"), "dave");

    struct Initials {
        const char* name;
        const char* expected;
    };
    // Two or more words give the first letters of the first two, and a single word gives its first
    // two letters. Leading and repeated spaces do not count as words, so a name of spaces gives
    // nothing. The lone "a" comes back unchanged, while " b" is upper-cased.
    for (const auto& r : std::initializer_list<Initials>{
             {"  anna   maria lee", "AM"}, {"anna", "AN"}, {"a", "a"}, {"", ""}, {" b", "B"}, {"   ", ""}})
        EXPECT_EQ(StrHelper::getInitials(r.name), r.expected) << r.name;
    // The length counts the characters kept, without the dots, so the result here has six. A text
    // exactly as long as the limit is left alone.
    EXPECT_EQ(StrHelper::ellipsis(3, "abcdef"), "abc...");
    EXPECT_EQ(StrHelper::ellipsis(6, "abcdef"), "abcdef");

    EXPECT_EQ(StrHelper::getDurationText(std::nullopt), "");
    // 125 seconds are 2 * 60 + 5. The double space and the trailing space belong to the text, and
    // a comparison elsewhere must include them.
    EXPECT_EQ(StrHelper::getDurationText(CallDurationView{"progress", 125}), "02 min  05 sec ");
    EXPECT_EQ(StrHelper::getDurationText(CallDurationView{"hold", 5}), "Waiting ... : 00 min  05 sec ");
    EXPECT_EQ(StrHelper::getExtendedStatusText(QStringLiteral("init")), "Connecting");
    EXPECT_EQ(StrHelper::getExtendedStatusText(QStringLiteral("progress")), "Progress");
    EXPECT_EQ(StrHelper::getExtendedStatusText(std::nullopt), "");
    EXPECT_EQ(titleCase("hELLO  wORLD"), "Hello  World");
}

TEST_F(HelpersTest, TransformerHelper)
{
    struct Cleared {
        std::optional<QString> in;
        const char* out;
    };
    // With stars present, the part between the first and the second star is taken: 1*2*3 gives 2,
    // and 10*23, having one star, gives what follows it. Other characters are dropped, except the
    // leading plus.
    for (const auto& r : std::initializer_list<Cleared>{
             {"+1 (2) 3-4", "+1234"}, {"10*23", "23"}, {"1*2*3", "2"}, {"", ""}, {std::nullopt, ""}, {"12a3", "123"}})
        EXPECT_EQ(TransformerHelper::clearedPhoneNumber(r.in), r.out) << r.in.value_or("<none>").toStdString();

    struct Row {
        const char* in;
        const char* out;
    };
    // Numbers are formatted with or without their plus, but names, short numbers, numbers with a
    // star and addresses must come back untouched.
    for (const auto& r : std::initializer_list<Row>{
             {"+380501234567", "+380 50 123 4567"},
             {"380501234567", "+380 50 123 4567"},
             {"+14155552671", "+1 415-555-2671"},
             {"0001234567", "000 123 4567"}, // no country code: the fallback mask
             {"Anna", "Anna"},
             {"12345", "12345"},
             {"1*23456", "1*23456"},
             {"user@host", "user@host"}})
        EXPECT_EQ(TransformerHelper::prettyDirectionTransformer(QString::fromUtf8(r.in)), r.out) << r.in;

    EXPECT_EQ(TransformerHelper::prettyDurationTransformer(125), "02 min  05 sec ");
    // A negative duration is shown as zero. Minutes are not carried into hours, so 6,000 seconds
    // stay 100 minutes.
    EXPECT_EQ(TransformerHelper::prettyDurationTransformer(-3), "00 min  00 sec ");
    EXPECT_EQ(TransformerHelper::prettyDurationTransformer(6000), "100 min  00 sec ");
    // 3,725 seconds are 3,600 + 2 * 60 + 5. The hour is written when there is one; 59 seconds give
    // minutes and seconds alone.
    EXPECT_EQ(TransformerHelper::compactDurationTransformer(3725), "1:02:05");
    EXPECT_EQ(TransformerHelper::compactDurationTransformer(59), "00:59");
    EXPECT_EQ(TransformerHelper::compactDurationTransformer(-1), "00:00");
    EXPECT_EQ(TransformerHelper::getTimeFormatFromSeconds(3725), "02:05");
    EXPECT_EQ(TransformerHelper::getTimeFormatFromSeconds(-1), "00:59");
    // Each limit belongs to the next wording: 59 is still under a minute, and 60 already moves on.
    for (const auto& [s, word] : std::initializer_list<std::pair<int, const char*>>{
             {-5, "Less than minute ago"}, {59, "Less than minute ago"}, {60, "Less than hour ago"},
             {3600, "Less than day ago"}, {86400, "Less than week ago"}})
        EXPECT_EQ(TransformerHelper::durationToApproximatelyWordTransformer(s), word) << s;
    EXPECT_EQ(TransformerHelper::getQueryParameterFromUri("https://h/x?a=1&page=3"), "3");
    EXPECT_EQ(TransformerHelper::getQueryParameterFromUri("https://h/x?a=1"), std::nullopt);
    // With no packets at all there is nothing to divide by, and the result must still be 0.0%.
    EXPECT_EQ(TransformerHelper::prettyPacketLossTransformer(0, 0), "0.0% (0 lost)");
    EXPECT_EQ(TransformerHelper::prettyPacketLossTransformer(997, 3), "0.3% (3 lost)");
    // Kyiv lies east of UTC, so the epoch falls on 1 January there too; in a zone west of UTC the
    // local date would be 31 December.
    EXPECT_EQ(TransformerHelper::prettyDateTransformer(0, "dd MMM yyyy"), "01 Jan 1970");

    nowIs(QDateTime(QDate(2026, 3, 10), QTime(15, 30), QTimeZone("Europe/Kyiv")));
    // The seven days include today, so the range starts six days back, on 4 March at midnight, and
    // ends with the last second of 10 March.
    const auto range = TransformerHelper::getDateFromTo(7);
    EXPECT_EQ(range[0], QDateTime(QDate(2026, 3, 4), QTime(0, 0), QTimeZone("Europe/Kyiv")).toSecsSinceEpoch());
    EXPECT_EQ(range[1], QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59), QTimeZone("Europe/Kyiv")).toSecsSinceEpoch());
}

TEST_F(HelpersTest, DatesAndSizes)
{
    const QTimeZone kyiv("Europe/Kyiv");
    nowIs(QDateTime(QDate(2026, 3, 10), QTime(9, 0), kyiv));

    // Without an offset the text is taken as UTC, and Kyiv is two hours ahead in winter: 06:30
    // becomes 08:30. Microseconds are cut to milliseconds.
    auto parsed = DateTimeHelper::parseUtcStringToLocal("2026-03-10T06:30:00.123456");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->toString("yyyy-MM-dd HH:mm:ss.zzz"), "2026-03-10 08:30:00.123"); // UTC read, local shown
    // An offset in the text replaces the UTC assumption: 06:30+01:00 is 05:30 UTC, hence 07:30 in
    // Kyiv.
    EXPECT_EQ(DateTimeHelper::parseUtcStringToLocal("2026-03-10 06:30:00+01:00")->toString("HH:mm"), "07:30");
    EXPECT_EQ(DateTimeHelper::parseUtcStringToLocal("yesterday"), std::nullopt);

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DateTimeHelper::formatCallCardDate(QDateTime(QDate(2026, 3, 10), QTime(0, 5), kyiv), en), "Today, 00:05");
    // The date decides, not the time passed: 23:59 is barely nine hours before now, yet it is
    // yesterday.
    EXPECT_EQ(DateTimeHelper::formatCallCardDate(QDateTime(QDate(2026, 3, 9), QTime(23, 59), kyiv), en),
              "Yesterday, 23:59");
    EXPECT_EQ(DateTimeHelper::formatCallCardDate(QDateTime(QDate(2026, 2, 1), QTime(8, 7), kyiv),
                                                 QLocale(QLocale::Ukrainian, QLocale::Ukraine)),
              "1 Лютого 2026, 08:07");
    // Across the spring clock change the day count stays whole.
    nowIs(QDateTime(QDate(2026, 3, 30), QTime(1, 0), kyiv));
    // Clocks skip an hour on 29 March, so just 24.5 hours lie between the two times. Two midnights
    // are crossed, and the answer must be 2; dividing the elapsed time by 24 hours would give 1.
    EXPECT_EQ(DateTimeHelper::daysAgo(QDateTime(QDate(2026, 3, 28), QTime(23, 30), kyiv), DateTimeHelper::now()), 2);

    nowIs(QDateTime(QDate(2026, 3, 10), QTime(9, 0), kyiv)); // a Tuesday
    struct Row {
        QDateTime date;
        const char* text;
    };
    // The weekday form is bounded by elapsed time. From 3 March 10:00 to now is 6 days and 23
    // hours, which still gives the weekday although it is the same as today's; from 08:00 it is 7
    // days and 1 hour, which gives the date.
    for (const auto& r : std::initializer_list<Row>{
             {QDateTime(QDate(2026, 3, 10), QTime(8, 15), kyiv), "08:15"},
             {QDateTime(QDate(2026, 3, 9), QTime(22, 0), kyiv), "Mon"}, // under 24 h, another day
             {QDateTime(QDate(2026, 3, 3), QTime(10, 0), kyiv), "Tue"}, // 6 whole periods
             {QDateTime(QDate(2026, 3, 3), QTime(8, 0), kyiv), "03.03.2026"},
             {QDateTime(QDate(2026, 3, 12), QTime(8, 0), kyiv), "Thu"}}) // future
        EXPECT_EQ(DateTimeHelper::formatLastMessageTime(r.date), r.text) << r.date.toString().toStdString();
    EXPECT_EQ(DateTimeHelper::formatLastMessageTime(std::nullopt), "");
    // Days are numbered as in Qt, Monday 1 to Sunday 7. Qt gives 0 for an invalid date, which has
    // no name.
    EXPECT_EQ(DateTimeHelper::dayAbbreviation(7), "Sun");
    EXPECT_EQ(DateTimeHelper::dayAbbreviation(0), "");
    EXPECT_EQ(DateTimeHelper::capitalizeCallsGroupTitle("1 лютого 2026,  x"), "1 Лютого 2026,  X");

    struct Size {
        std::int64_t bytes;
        const char* readable;
        const char* cache;
    };
    // The cache form rounds KB and MB to whole units, with halves going up: 1.50 gives 2 and 2.50
    // gives 3, where rounding to even would give 2. The LL in the last row keeps the product from
    // overflowing int.
    for (const auto& r : std::initializer_list<Size>{{1023, "1023 B", "1023 B"},
                                                     {1536, "1.50 KB", "2 KB"},
                                                     {2560, "2.50 KB", "3 KB"},
                                                     {5 * 1024 * 1024 + 10, "5.00 MB", "5 MB"},
                                                     {3LL * 1024 * 1024 * 1024 / 2, "1.5 GB", "1.5 GB"}}) {
        EXPECT_EQ(SizeHelper::readableSize(r.bytes), r.readable);
        EXPECT_EQ(SizeHelper::readableCacheSize(r.bytes), r.cache);
    }
}

TEST_F(HelpersTest, UriHelperOpensOnlyAllowedSchemes)
{
    QStringList opened, notices;
    // The opener captures local lists by reference, so it has to be replaced before this test
    // returns.
    UriHelper::setOpener([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    auto notice = [&](const QString& t) { notices << t; };
    for (const char* ok : {"https://kelvora.test/help", "http://x.test", "mailto:help@kelvora.test", "tel:+380501",
                           "kvtel:123", "kvmsg:1", "kvspy:2", "kvdialog:3", "kelvora-oauth://done?code=1", "callto:5",
                           "HTTPS://upper.test"})
        EXPECT_TRUE(UriHelper::launch(ok, notice)) << ok;
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "ms-settings:x",
                                "relative/path", ""})
        EXPECT_FALSE(UriHelper::launch(refused, notice)) << refused;
    // Eleven addresses were accepted above, so this count also proves that no refused address
    // reached the opener.
    EXPECT_EQ(opened.size(), 11);
    EXPECT_EQ(notices.size(), 6);
    EXPECT_EQ(notices[0], "Could not launch file:///etc/passwd");

    // An allowed address that fails to open must be reported with the same notice as a refused
    // one.
    UriHelper::setOpener([](const QUrl&) { return false; }); // the system cannot open it
    EXPECT_FALSE(UriHelper::mailTo("help@kelvora.test", notice));
    EXPECT_EQ(notices.last(), "Could not launch mailto:help@kelvora.test");
    EXPECT_FALSE(UriHelper::launch("https://x.test")); // nobody to tell: no crash
    UriHelper::setOpener({});

    // Addresses from outside (CRM links) open only as web pages.
    opened.clear();
    notices.clear();
    UriHelper::setOpener([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    for (const char* ok : {"https://crm.example/lead/7", "HTTP://crm.example/deal?id=1"})
        EXPECT_TRUE(UriHelper::launchWeb(ok, notice)) << ok;
    // Here tel, mailto and kvtel are refused although launch accepts them. An https address
    // without a host and a host without a scheme are refused too.
    for (const char* refused : {"file:///etc/passwd", "kvtel:123", "tel:+380501", "mailto:a@b.test", "https:///path",
                                "javascript:alert(1)", "crm.example/lead/7", ""})
        EXPECT_FALSE(UriHelper::launchWeb(refused, notice)) << refused;
    EXPECT_EQ(opened.size(), 2);
    // Stops the test on a wrong count, before the list is indexed.
    ASSERT_EQ(notices.size(), 8);
    EXPECT_EQ(notices[0], "Could not launch file:///etc/passwd");
    UriHelper::setOpener({});

    EXPECT_EQ(UriHelper::safeDecodeUri(std::nullopt), "");
    // Percent escapes are decoded as UTF-8 bytes, so %D0%96 makes one letter. A plus stays a plus,
    // unlike in form decoding.
    EXPECT_EQ(UriHelper::safeDecodeUri(QStringLiteral("a%20b%D0%96+c")), QString::fromUtf8("a bЖ+c"));
    // When an escape is malformed or the bytes are not UTF-8, the input comes back as it was.
    EXPECT_EQ(UriHelper::safeDecodeUri(QStringLiteral("100%")), "100%");
    EXPECT_EQ(UriHelper::safeDecodeUri(QStringLiteral("%zz")), "%zz");
    EXPECT_EQ(UriHelper::safeDecodeUri(QStringLiteral("%FF")), "%FF"); // not UTF-8
}

TEST_F(HelpersTest, DebouncerRunsOnlyTheLastActionOnce)
{
    Debouncer debouncer(300);
    std::vector<int> ran;
    // The calls come at 0, 200 and 400 ms, and each restarts the wait of 300 ms. The third is due
    // at 700 ms, so nothing has run at 699. Without the restart the first action would have run at
    // 300.
    debouncer.run([&] { ran.push_back(1); });
    clk.advance(200ms);
    debouncer.run([&] { ran.push_back(2); });
    clk.advance(200ms);
    debouncer.run([&] { ran.push_back(3); });
    clk.advance(299ms);
    EXPECT_TRUE(ran.empty());
    clk.advance(1ms);
    EXPECT_EQ(ran, std::vector<int>{3});
    // A further second shows that the timer fires once and does not repeat.
    clk.advance(1s);
    EXPECT_EQ(ran.size(), 1u);

    debouncer.run([&] { ran.push_back(4); });
    debouncer.cancel();
    clk.advance(1s);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_FALSE(debouncer.isPending());
}

} // namespace
