// What a text costs as SMS: septets or code units, segments and the limit.
#include "ui/chat/sms_count_service.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

QString times(const QString& piece, int n)
{
    return piece.repeated(n);
}

TEST(SMSCountServiceTest, CountsCharactersAndSegments)
{
    const QString cyr = QStringLiteral("ж");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the BMP: two code units
    struct Row {
        const char* name;
        QString text;
        int chars;
        int segments;
        bool exceeded;
    } rows[] = {
        {"empty", "", 0, 0, false},
        {"160 basic", times("a", 160), 160, 1, false},
        {"161 basic", times("a", 161), 161, 2, false},
        {"306 basic", times("a", 306), 306, 2, false},
        {"307 basic", times("a", 307), 307, 3, false},
        {"918 basic", times("a", 918), 918, 6, false},
        {"919 basic", times("a", 919), 919, 7, true},
        {"159 basic and a euro", times("a", 159) + u'€', 161, 2, false},
        {"80 euro", times(u8"€", 80), 160, 1, false},
        {"81 euro", times(u8"€", 81), 162, 2, false},
        {"70 cyrillic", times(cyr, 70), 70, 1, false},
        {"71 cyrillic", times(cyr, 71), 71, 2, false},
        {"134 cyrillic", times(cyr, 134), 134, 2, false},
        {"135 cyrillic", times(cyr, 135), 135, 3, false},
        {"402 cyrillic", times(cyr, 402), 402, 6, false},
        {"403 cyrillic", times(cyr, 403), 403, 7, true},
        {"35 emoji", times(emoji, 35), 70, 1, false},
        {"36 emoji", times(emoji, 36), 72, 2, false},
        {"form feed", "\f", 1, 1, false},
        // One Cyrillic letter turns a GSM text into UCS-2, where a euro costs one.
        {"cyrillic among euros", times(u8"€", 100) + cyr, 101, 2, false},
        // Greek capitals, the Ç at 0x09, line breaks and the extension's
        // backslash are all GSM.
        {"whole alphabet edges", QStringLiteral("ΔΦΓΛΩΠΨΣΘΞÇ\r\n\\"), 15, 1, false},
    };
    SMSCountService service;
    for (const Row& row : rows) {
        EXPECT_EQ(service.textCount(row.text), row.chars) << row.name;
        EXPECT_EQ(service.smsCount(row.text), row.segments) << row.name;
        EXPECT_EQ(service.isSmsLimitExceeded(row.text), row.exceeded) << row.name;
    }
}

TEST(SMSCountServiceTest, TheAlphabetHasExactlyItsCharacters)
{
    int basic = 0, extension = 0;
    for (int c = 0; c < 0x10000; ++c) {
        basic += SMSCountService::isBasic(QChar(c));
        extension += SMSCountService::isExtension(QChar(c));
    }
    EXPECT_EQ(basic, 127);
    EXPECT_EQ(extension, 9);
    EXPECT_FALSE(SMSCountService::isBasic(QChar(0x1B))); // the escape code itself
    EXPECT_FALSE(SMSCountService::isExtension(QChar('\f')));
    EXPECT_FALSE(SMSCountService::isBasic(QChar(u'`')));
}

} // namespace
} // namespace tvy
