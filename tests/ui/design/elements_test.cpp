/*
 * Checks the values that decide how status badges and avatars are drawn, without drawing anything.
 * The badge functions return a plain look (size, fill, border, label, glyph), which one table
 * compares field by field. The avatar functions turn a size and two flags into layers and
 * positions, checked at a few sizes. The tests share no state, so a new badge needs just a new
 * table row.
 */
#include "ui/elements/status_badges.h"
#include "ui/painting/app_colors.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace tvy::ui;

TEST(StatusIcon, Table)
{
    // An empty label or glyph with size 0 means that part is absent. Note the near twins: the
    // employee "DnD" badge has the small avatar shape of dnd(true), 26 by 16, but the orange fill
    // of the one hour badge instead of red. An explicit dot colour wins over the online flag.
    const struct {
        const char* name;
        BadgeLook got;
        double w, h;
        QRgb fill;
        bool border;
        const char* label;
        double labelSize;
        const char* glyph;
        double glyphSize;
    } cases[] = {
        {"dot online", badges::dot(), 14, 14, 0xFF59B75C, true, "", 0, "", 0},
        {"dot offline", badges::dot({}, false, true, false), 14, 14, 0xFFEB5757, true, "", 0, "", 0},
        {"dot custom ignores online", badges::dot(0xFF123456, false, true, false), 14, 14, 0xFF123456, true, "", 0, "", 0},
        {"dot off avatar", badges::dot({}, false, false, true), 14, 14, 0xFF59B75C, false, "", 0, "", 0},
        {"dot auto answer", badges::dot({}, true), 14, 14, 0xFF59B75C, true, "A", 8, "", 0},
        {"speaking", badges::speaking(), 16, 16, 0xFF59B75C, false, "", 0, "phone", 10},
        {"dnd avatar", badges::dnd(true), 26, 16, 0xFFEB5757, true, "DnD", 8, "", 0},
        {"dnd", badges::dnd(false), 32, 20, 0xFFEB5757, false, "DnD", 11, "", 0},
        {"1d avatar", badges::dndAllDay(true), 26, 16, 0xFFF2BD4A, true, "1d", 8, "cancel_presentation", 8},
        {"1d", badges::dndAllDay(false), 32, 20, 0xFFF2BD4A, false, "1d", 11, "cancel_presentation", 10},
        {"1h avatar", badges::dndOneHour(true), 26, 16, 0xFFF2994A, true, "1h", 8, "access_time", 8},
        {"1h", badges::dndOneHour(false), 32, 20, 0xFFF2994A, false, "1h", 11, "access_time", 10},
        {"employee online", badges::employee(StatusDataType::Online), 14, 14, 0xFF59B75C, true, "", 0, "", 0},
        {"employee offline", badges::employee(StatusDataType::Offline), 14, 14, 0xFFEB5757, true, "", 0, "", 0},
        {"employee speaking", badges::employee(StatusDataType::Speaking), 16, 16, 0xFF59B75C, false, "", 0, "phone", 10},
        {"employee dnd", badges::employee(StatusDataType::DoNotDisturb), 26, 16, 0xFFF2994A, true, "DnD", 8, "", 0},
        {"employee uncertain", badges::employee(StatusDataType::Uncertain), 14, 14, 0xFF979797, true, "", 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.width, c.w);
        EXPECT_EQ(c.got.height, c.h);
        EXPECT_EQ(c.got.fill, c.fill);
        EXPECT_EQ(c.got.border, c.border);
        // A null QString equals an empty one in Qt, so a look that never sets its label still
        // matches "" here.
        EXPECT_EQ(c.got.label, QString::fromLatin1(c.label));
        EXPECT_EQ(c.got.labelSize, c.labelSize);
        EXPECT_EQ(c.got.glyph, QString::fromLatin1(c.glyph));
        EXPECT_EQ(c.got.glyphSize, c.glyphSize);
    }
}

TEST(Avatar, LayersTable)
{
    // A status colour wins over the phone badge.
    const AvatarLayout both = avatars::layout(40, true, true);
    EXPECT_TRUE(both.statusRing);
    EXPECT_FALSE(both.phoneBadge);
    // The dot sits on the rim at 45 degrees below the horizontal, bottom right.
    EXPECT_NEAR(both.dotCenterX, 20 + 20 * std::sqrt(0.5), 1e-9);
    // At size 40 the radius is 20, so both coordinates come to about 34.14: measured from the top
    // left corner, not from the centre.
    EXPECT_NEAR(both.dotCenterY, 20 + 20 * std::sqrt(0.5), 1e-9);

    const AvatarLayout phone = avatars::layout(48, false, true);
    EXPECT_FALSE(phone.statusRing);
    EXPECT_TRUE(phone.phoneBadge);
    EXPECT_DOUBLE_EQ(phone.phoneBadgeSize, 16);
    EXPECT_DOUBLE_EQ(phone.phoneIconSize, 8);

    const AvatarLayout plain = avatars::layout(100, false, false);
    EXPECT_FALSE(plain.statusRing);
    EXPECT_FALSE(plain.phoneBadge);

    // The inner rings scale with the outer one, 86% and 64% of it: 200 gives 172 and 128.
    EXPECT_EQ(avatars::circledBadge(100), (avatars::Rings{100, 86, 64}));
    EXPECT_EQ(avatars::circledBadge(200), (avatars::Rings{200, 172, 128}));
}
