/*
 * Checks which text names a call row and whether the phone number goes on a line under it. Each
 * case feeds one row and a fake telephony lookup to both functions. Together the cases fix the
 * order of choice: a real client name, then the stored telephony name, then the formatted number.
 * Internal calls show the stored number instead.
 */
#include "extensions/call_abstract_display.h"

#include <gtest/gtest.h>

#include <map>

namespace tvy {
namespace {

// The tag becomes the test's name, so it must be unique and hold only letters, digits or
// underscores. numberLine is compared only when internal is false.
struct DisplayCase {
    const char* tag;
    QString clientName;
    QString callerNumber;
    std::optional<QString> telephonyName;
    bool internal;
    QString shown;
    bool numberLine;
};

// The caller +380445551234, formatted "+380 44 555 1234"; stored as
// "0445551234" for internal calls.
const QString kNumber = QStringLiteral("+380445551234");
const QString kFormatted = QStringLiteral("+380 44 555 1234");

class CallDisplayName : public testing::TestWithParam<DisplayCase> {};

TEST_P(CallDisplayName, NamesTheRowAndSaysWhetherTheNumberGoesUnderIt)
{
    const DisplayCase& c = GetParam();
    const CallAbstractNames row{c.clientName, QStringLiteral("0445551234"), c.callerNumber, kFormatted};
    std::map<QString, QString> asked;
    // Notes each number asked for, so the loop at the end can tell the caller number from the
    // stored "0445551234". A case that makes no lookup passes that loop.
    const TelephonyNameLookup lookup = [&](const QString& number) -> std::optional<QString> {
        asked[number] = c.telephonyName.value_or("");
        return c.telephonyName;
    };
    EXPECT_EQ(callDisplayName(row, lookup, c.internal), c.shown);
    if (!c.internal)
        EXPECT_EQ(callShouldShowPhoneNumber(row, lookup), c.numberLine);
    for (const auto& [number, _] : asked)
        EXPECT_EQ(number, c.callerNumber) << "the telephony data is looked up by the caller number";
}

// A client name counts as none when it is just the caller's number: "51234" ends +380445551234 and
// gives way to the formatted number, while "12399" does not and is shown as a name.
INSTANTIATE_TEST_SUITE_P(
    Rows, CallDisplayName,
    testing::Values(
        // The caller's own number behind "TEL:", blanks, brackets and dashes: no name.
        DisplayCase{"telPrefixedNumber", " TEL: +380 (44) 555-12-34 ", kNumber, std::nullopt, false, kFormatted, false},
        DisplayCase{"telPrefixedNumberWithStoredName", "tel:+380445551234", kNumber, QStringLiteral("Reception"), false,
                    QStringLiteral("Reception"), true},
        DisplayCase{"letters", "Marta Levchenko", kNumber, QStringLiteral("Reception"), false,
                    QStringLiteral("Marta Levchenko"), true},
        DisplayCase{"telPrefixedName", " tel:Marta ", kNumber, std::nullopt, false, QStringLiteral("Marta"), true},
        DisplayCase{"storedNameForNoName", "", kNumber, QStringLiteral("Reception"), false, QStringLiteral("Reception"),
                    true},
        // Five digits that do not end the caller's number are a name of their own.
        DisplayCase{"fiveOtherDigits", "12399", kNumber, std::nullopt, false, QStringLiteral("12399"), true},
        DisplayCase{"fiveMatchingDigits", "51234", kNumber, std::nullopt, false, kFormatted, false},
        DisplayCase{"punctuationOnly", "-- ? --", kNumber, std::nullopt, false, QStringLiteral("-- ? --"), true},
        DisplayCase{"emptyName", "", kNumber, std::nullopt, false, kFormatted, false},
        // A stored name that is only the number says nothing.
        DisplayCase{"telephonyNameIsTheNumber", "", kNumber, kNumber, false, kFormatted, false},
        DisplayCase{"telephonyNameEmpty", "", kNumber, QString(), false, kFormatted, false},
        DisplayCase{"internalCallShowsTheStoredNumber", "Marta Levchenko", kNumber, std::nullopt, true,
                    QStringLiteral("0445551234"), true}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.tag; });

TEST(CallDisplayNameWithoutTelephonyData, FallsBackToTheFormattedNumber)
{
    const CallAbstractNames row{QString(), QStringLiteral("1002"), QStringLiteral("1002"), QStringLiteral("1002")};
    // A null lookup is accepted and simply yields no name. The number is then already the title,
    // so it is not repeated underneath.
    EXPECT_EQ(callDisplayName(row, nullptr), QStringLiteral("1002"));
    EXPECT_FALSE(callShouldShowPhoneNumber(row, nullptr));
}

} // namespace
} // namespace tvy
