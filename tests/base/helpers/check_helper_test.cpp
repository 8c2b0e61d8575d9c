/*
 * Runs the string predicates of tvy::check_helper over tables of inputs, each row pairing a text
 * with the answer wanted. checkTable converts the text from UTF-8, calls the predicate and
 * compares. Inputs built to a certain length do not fit the tables and have expectations of their
 * own. Nothing is carried from one row to the next.
 */
#include "base/helpers/check_helper.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvy::check_helper;

namespace {

struct Row {
    const char* text;
    bool expected;
};

// A mismatch is recorded without stopping the loop, so one run shows each failing row; the message
// prints it as a call, such as checkIsName("12-34").
void checkTable(const char* name, const std::function<bool(const QString&)>& f, std::initializer_list<Row> rows)
{
    for (const auto& r : rows)
        EXPECT_EQ(f(QString::fromUtf8(r.text)), r.expected) << name << "(\"" << r.text << "\")";
}

TEST(CheckHelperTest, Validators)
{
    checkTable("checkIsName", checkIsName,
               {{"Anna", true}, {"12-34", false}, {"Иван", true}, {"ї", true}, {"ß", true}, {"+380", false},
                {"", false}, {"j\u0301", true}, {"日本", false}});
    checkTable("checkNumberIsSip", checkNumberIsSip, {{"user1", true}, {"1user", false}, {"", false}, {"Ж", false}});
    // Unlike the other number checks, this one accepts an empty text, so a true result does not
    // mean that an identifier is present. Five digits pass, six do not.
    checkTable("checkNumberIsInternalIdentifier", checkNumberIsInternalIdentifier,
               {{"10234", true}, {"102345", false}, {"manager", true}, {"", true}});
    // Length and digit count are limited separately: 13 digits with 12 hyphens fail on length, 24
    // bare digits fail on digits, 16 digits pass.
    checkTable("checkNumberIsValid", checkNumberIsValid,
               {{"+1 (234) 567", true},
                {"12a", false},
                {"1-2-3-4-5-6-7-8-9-0-1-2-3", false}, // 25 characters, few digits
                {"123456789012345678901234", false},   // 24 characters but 24 digits
                {"1234567890123456", true},
                {"", false},
                {"++1", false},
                {"()", false}});
    checkTable("checkNumberIsFull", checkNumberIsFull,
               {{"+12", true}, {"+123456789012345", true}, {"+1234567890123456", false}, {"+0123", false},
                {"123", false}});
    checkTable("checkIsEmail", checkIsEmail,
               {{"a.b@example.com", true}, {"a@b.c trailing", true}, {"a@b", false}, {"@b.com", false},
                {" a@b.com", false}});
    checkTable("checkStringIsValid", checkStringIsValid,
               {{"Hello, world", false}, {"Hello world (1).", true}, {"Київ ʼ/_-", true}, {"", false},
                {"a;b", false}});
    EXPECT_TRUE(checkStringIsValid(QString(10000, u'a')));
    EXPECT_FALSE(checkStringIsValid(QString(10001, u'a')));
    checkTable("isValidUrl", isValidUrl,
               {{"https://example.com/path", true},
                {"https://example.com", true},
                {"example.com", true},
                {"sub.example.co.uk:8080/x?y=1", true},
                {"ftp://example.com/file", false},
                {"javascript:alert(1)", false},
                {"not a url", false},
                {"", false},
                {"localhost", false}});
    // The address is well formed and 2,060 characters long (20 + 2,040), so its length alone must
    // fail it.
    EXPECT_FALSE(isValidUrl("https://example.com/" + QString(2040, u'a')));
    checkTable("isGifUrl", isGifUrl,
               {{"https://example.com/cat.GIF", true}, {"https://example.com/cat.png", false}, {"cat.gif", true}, {"ftp://x.com/a.gif", false}});
}

} // namespace
