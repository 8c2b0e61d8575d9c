#include "bloc/dialer/dialer_bloc.h"
#include "dialer_fakes.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

using Outcome = DialerBloc::CallOutcome;
using Sms = DialerBloc::SmsOutcome;

class DialerBlocTest : public ::testing::Test {
protected:
    std::string number() const { return bloc->state().phoneNumber; }
    test::FakeDialerCalls calls;
    test::FakeSmsChats sms;
    std::unique_ptr<DialerBloc> bloc = makeBloc<DialerBloc>(calls, sms);
};

// Typed text is cleaned by the first character's rule; "#" never survives
// typing (only the pad's key writes it), and the caret keeps its distance
// from the end.
TEST(DialerFormatterTest, CleansTypedTextByItsKind)
{
    struct Row {
        const char* before;
        const char* after;
        int caret;
        const char* text;
        int cleanedCaret;
    } rows[] = {
        {"", "+1 (23) 4", 9, "+1234", 5},
        {"", "*12#ab?$", 8, "*12?$", 5},
        {"", "ab c_1", 6, "abc_1", 5},
        {"12", "12#", 3, "12", 2},
        {"+12", "+1#2", 3, "+12", 2},
        {"*1", "*1#", 3, "*1", 2},
        {"", "  (79) 00\t11 ", 13, "790011", 6},
        {"12", "1x2", 2, "1x2", 2},
        {"", "Иван1", 5, "1", 1},
        {"", "+7 900 abc 11", 13, "+790011", 7},
        // A caret inside the text keeps its distance from the end.
        {"+123", "+1 (9)23", 6, "+1923", 3},
        {"12", "", 0, "", 0},
        {"1 2", "1 2", 1, "1 2", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.before) + " -> " + r.after);
        EXPECT_EQ(DialerBloc::formatInput(r.before, r.after, r.caret), (DialerBloc::Formatted{r.text, r.cleanedCaret}));
    }
}

// Only a pad that sends tones sends them: the DTMF characters an edit put in,
// in order; a middle insertion sends the inserted character; deleting sends
// nothing. Every edit becomes the shared number.
TEST_F(DialerBlocTest, EditsSendTheTonesOfWhatTheyPutIn)
{
    struct Row {
        const char* before;
        const char* after;
        const char* tones;
    } rows[] = {
        {"", "123", "123"},          // pasted
        {"12", "12#", "#"},          // the hash key
        {"123", "1523", "5"},        // inserted in the middle
        {"1234", "124", ""},         // deleted
        {"124", "", ""},             // cleared
        {"55", "555", "5"},          // the same digit again
        {"123", "193", "9"},         // a selection replaced
        {"", "+7*0ab#", "7*0#"},     // only tone characters
        {"12", "12", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.before) + " -> " + r.after);
        calls.tones.clear();
        bloc->edit(r.before, r.after, true);
        test::processEvents();
        EXPECT_EQ(calls.tones, r.tones);
        EXPECT_EQ(number(), r.after);

        calls.tones.clear();
        bloc->edit(r.after, r.before, false);
        bloc->edit(r.before, r.after, false);
        test::processEvents();
        EXPECT_EQ(calls.tones, "");
        EXPECT_EQ(number(), r.after);
    }
}

TEST_F(DialerBlocTest, CallKeyRefusesAnEmptyNumberAndASixthCall)
{
    bloc->changeNumber("79001112233");
    test::processEvents();

    EXPECT_EQ(bloc->placeCall(""), Outcome::NoNumber);
    calls.calls = 5;
    EXPECT_EQ(bloc->placeCall("79001112233"), Outcome::TooManyCalls);
    test::processEvents();
    EXPECT_TRUE(calls.dialled.empty());
    EXPECT_EQ(number(), "79001112233");

    calls.calls = 4;
    EXPECT_EQ(bloc->placeCall("79001112233"), Outcome::Placed);
    test::processEvents();
    EXPECT_EQ(calls.dialled, std::vector<std::string>{"79001112233"});
    EXPECT_EQ(number(), "");
}

TEST_F(DialerBlocTest, SmsOpensOnlyForAFullInternationalNumber)
{
    struct Row {
        const char* text;
        Sms outcome;
    } rows[] = {
        {"", Sms::NoNumber},
        {"79001112233", Sms::IncompleteNumber},
        {"+0123", Sms::IncompleteNumber},
        {"+1", Sms::IncompleteNumber},
        {"+12", Sms::Opened},
        {"+123456789012345", Sms::Opened},   // 1 + 14 digits
        {"+1234567890123456", Sms::IncompleteNumber},
        {"+7900*1", Sms::IncompleteNumber},
    };
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(bloc->openSms(r.text), r.outcome);
        if (r.outcome == Sms::Opened)
            expected.emplace_back("", r.text);
    }
    EXPECT_EQ(sms.opened, expected);
}

TEST_F(DialerBlocTest, TheSameNumberIsNoNewState)
{
    int changes = 0;
    QObject::connect(bloc.get(), &BlocBase::stateChanged, [&] { ++changes; });
    for (const char* n : {"1", "1", "12", "12", ""})
        bloc->changeNumber(n);
    test::processEvents();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(number(), "");
}

} // namespace
} // namespace tvy
