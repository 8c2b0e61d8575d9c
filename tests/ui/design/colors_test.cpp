#include "ui/painting/app_colors.h"
#include "ui/painting/theme.h"

#include <gtest/gtest.h>

using namespace tvy::ui;

namespace {
struct SlotCase {
    ColorSlot slot;
    const char* name;
    QRgb light;
    QRgb dark;
};
// Every slot, light and dark.
const SlotCase kSlots[] = {
#define TVY_CASE(name, light, dark) {ColorSlot::name, #name, light, dark},
    TVY_COLOR_SLOTS(TVY_CASE)
#undef TVY_CASE
};
} // namespace

TEST(AppColors, ThirtySevenSlotsInOrderWithTheirLightAndDarkValues)
{
    ASSERT_EQ(kColorSlotCount, 37u);
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
        const auto& c = kSlots[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<std::size_t>(c.slot), i);
        EXPECT_EQ(AppColors::slotName(i), QString::fromLatin1(c.name));
        EXPECT_EQ(AppColors::light().rgba(c.slot), c.light);
        EXPECT_EQ(AppColors::dark().rgba(c.slot), c.dark);
    }
    // Spot checks against the table, so a shifted line in the list is caught.
    EXPECT_EQ(AppColors::light().rgba(ColorSlot::background), 0xFFFFFFFFu);
    EXPECT_EQ(AppColors::dark().rgba(ColorSlot::background), 0xFF1E1E1Eu);
    EXPECT_EQ(AppColors::light().rgba(ColorSlot::textHint), 0x99000000u);
    EXPECT_EQ(AppColors::dark().rgba(ColorSlot::sectionOther), 0x3DBCED95u);
    EXPECT_EQ(AppColors::dark().rgba(ColorSlot::callBarText), 0xFFFFFFFFu);
    EXPECT_EQ(AppColors::light().rgba(ColorSlot::cardShadow), 0x6616252Eu);
    EXPECT_EQ(AppColors::dark().rgba(ColorSlot::hangUpIcon), 0xFFFF8A80u);
}

TEST(AppColors, DarkSectionColoursKeepTheLightHueAtAlpha3D)
{
    for (auto slot : {ColorSlot::sectionVisits, ColorSlot::sectionTerm, ColorSlot::sectionReferrer,
                      ColorSlot::sectionCampaign, ColorSlot::sectionSource, ColorSlot::sectionOther}) {
        const QRgb l = AppColors::light().rgba(slot);
        const QRgb d = AppColors::dark().rgba(slot);
        EXPECT_EQ(qAlpha(d), 0x3D);
        EXPECT_EQ(l & 0x00FFFFFFu, d & 0x00FFFFFFu);
    }
}

TEST(AppColors, LerpAtZeroOneAndWithoutOtherSet)
{
    const AppColors& light = AppColors::light();
    const AppColors& dark = AppColors::dark();
    EXPECT_EQ(light.lerp(&dark, 0.0), light);
    EXPECT_EQ(light.lerp(&dark, 1.0), dark);
    EXPECT_EQ(dark.lerp(&light, 1.0), light);
    EXPECT_EQ(light.lerp(nullptr, 0.5), light);
    EXPECT_EQ(dark.lerp(nullptr, 1.0), dark);

    // Half way, every channel (alpha included) is the mean; past the ends it is clamped.
    const AppColors half = light.lerp(&dark, 0.5);
    const QRgb bg = half.rgba(ColorSlot::background); // FFFFFF -> 1E1E1E
    EXPECT_EQ(qRed(bg), qRound((0xFF + 0x1E) / 2.0));
    const QRgb sec = half.rgba(ColorSlot::sectionVisits); // alpha FF -> 3D
    EXPECT_EQ(qAlpha(sec), qRound((0xFF + 0x3D) / 2.0));
    const AppColors past = light.lerp(&dark, 2.0);
    EXPECT_EQ(qRed(past.rgba(ColorSlot::background)), 0);
}

TEST(AppColors, ThemeWithoutSetFallsBackToLight)
{
    EXPECT_EQ(Theme::colorsOrLight(nullptr), AppColors::light());
    const AppColors& dark = AppColors::dark();
    EXPECT_EQ(Theme::colorsOrLight(&dark), dark);
}

TEST(AppColors, SectionTitlesMatchExactCaseOnly)
{
    const AppColors& c = AppColors::light();
    const struct {
        const char* title;
        ColorSlot slot;
    } cases[] = {
        {"Visits", ColorSlot::sectionVisits},     {"Term", ColorSlot::sectionTerm},
        {"Referrer", ColorSlot::sectionReferrer}, {"Campaign", ColorSlot::sectionCampaign},
        {"Source", ColorSlot::sectionSource},     {"visits", ColorSlot::sectionOther},
        {"SOURCE", ColorSlot::sectionOther},      {"", ColorSlot::sectionOther},
        {"Visits ", ColorSlot::sectionOther},     {"Device", ColorSlot::sectionOther},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.title);
        EXPECT_EQ(c.vistrelSection(QString::fromLatin1(k.title)), c.rgba(k.slot));
    }
}

TEST(AppColors, InkMapperSubstitutesOnlyTheExactSourceColour)
{
    const SvgInkColorMapper m{0xFFE1E1E1, 0xFF323232};
    const struct {
        QRgb in, out;
    } cases[] = {
        {0xFF323232, 0xFFE1E1E1}, // the source colour
        {0x80323232, 0x80323232}, // differs only in alpha
        {0xFF323233, 0xFF323233}, // differs in one channel
        {0xFF000000, 0xFF000000},
    };
    for (const auto& k : cases)
        EXPECT_EQ(m.substitute(k.in), k.out);
    EXPECT_EQ(m, (SvgInkColorMapper{0xFFE1E1E1, 0xFF323232}));
    EXPECT_FALSE(m == (SvgInkColorMapper{0xFFE1E1E1, 0xFF000000}));
}

TEST(AppColors, BrandGradientStops)
{
    const auto stops = AppColors::dark().brandGradient();
    EXPECT_EQ(stops.front(), 0xFF59B75Cu);
    EXPECT_EQ(stops[1], 0xFF365B37u);
    for (int i = 2; i < 7; ++i)
        EXPECT_EQ(stops[i], 0xFF1E1E1Eu);
    EXPECT_EQ(stops[7], 0xFF365B37u);
    EXPECT_EQ(stops.back(), 0xFF59B75Cu);
}

TEST(Theme, ModeSwitchMovesTheColoursToTheOtherSet)
{
    Theme theme(nullptr);
    theme.setAnimationDuration(0);
    EXPECT_EQ(theme.colors(), AppColors::light());
    theme.setMode(Theme::Dark);
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(theme.colors(), AppColors::dark());
    EXPECT_EQ(theme.background(), QColor::fromRgba(0xFF1E1E1E));
    theme.toggle();
    EXPECT_EQ(theme.colors(), AppColors::light());
}

TEST(Theme, SwitchAnimatesOver200ms)
{
    Theme theme(nullptr);
    EXPECT_EQ(theme.animationDuration(), 200);
    theme.setMode(Theme::Dark);
    // The mode is dark at once; the colours get there over the animation.
    EXPECT_TRUE(theme.isDark());
    EXPECT_LT(theme.darkness(), 1.0);
    EXPECT_NE(theme.colors(), AppColors::dark());
}
