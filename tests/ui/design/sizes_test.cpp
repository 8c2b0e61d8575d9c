/*
 * Pins how text and layout sizes follow the window width. The tests call the scaler and the size
 * functions directly with a width, on and just beside the widths where a rule changes, then use
 * separate Sizes objects to check change signals and the fixed scales. A change to a percentage or
 * a breakpoint should show up as a few wrong cells in the tables.
 */
#include "ui/context/responsive_sizes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tvy::ui;

TEST(TextScale, SixteenDrawnAt14Point4At360)
{
    // The factor is width / 400, held between 0.75 and 1. At 360 it is 0.9, so 16 becomes 14.4; at
    // 200 it would be 0.5, but the lower bound keeps 12.
    EXPECT_DOUBLE_EQ(WidthTextScaler::forWidth(1.0, 360).scale(16), 14.4);
    EXPECT_DOUBLE_EQ(WidthTextScaler::forWidth(1.0, 400).scale(16), 16.0);
    EXPECT_DOUBLE_EQ(WidthTextScaler::forWidth(1.0, 800).scale(16), 16.0);
    EXPECT_DOUBLE_EQ(WidthTextScaler::forWidth(1.0, 300).scale(16), 12.0);
    EXPECT_DOUBLE_EQ(WidthTextScaler::forWidth(1.0, 200).scale(16), 12.0);
    // The system text size multiplies in.
    EXPECT_DOUBLE_EQ(WidthTextScaler::forWidth(1.25, 360).scale(16), 18.0);
    // 1.25 * 0.9 = 1.125, and 16 * 1.125 gives the 18 above.
    EXPECT_DOUBLE_EQ(WidthTextScaler::forWidth(1.25, 360).textScaleFactor(), 1.125);
}

TEST(TextScale, EqualScalersForTheSameSystemScaleAndWidth)
{
    EXPECT_EQ(WidthTextScaler::forWidth(1.0, 360), WidthTextScaler::forWidth(1.0, 360));
    // Equal scalers must hash alike, or a hash container would not find one by an equal key.
    EXPECT_EQ(qHash(WidthTextScaler::forWidth(1.0, 360)), qHash(WidthTextScaler::forWidth(1.0, 360)));
    EXPECT_FALSE(WidthTextScaler::forWidth(1.0, 360) == WidthTextScaler::forWidth(1.0, 361));
    EXPECT_FALSE(WidthTextScaler::forWidth(1.0, 360) == WidthTextScaler::forWidth(1.1, 360));
}

TEST(Sizes, EveryGetterAtTheBreakpointWidths)
{
    struct Row {
        double w;
        double iconSize, iconSizeMedium, sizeTabMenu, sizeTileTitle, dividerHeight;
        double dialerWidth, dialerPadding, dialerHorizontalPadding, dialPadRowWidth, buttonSizeDialPad,
            crmBtnPadding;
        int ellipsis;
        double drawer; // -1: the toolkit's default
        double textScale;
    };
    // Most cells are a share of the width: at 324 the icon is 5% (16.2) and the dial button 23%
    // (74.52). The ellipsis length is 3% rounded down, 9.72 to 9, until it jumps to 40 at 400. The
    // dial button drops to 20% at 440, which is why 88 follows 92.
    const Row rows[] = {
        {324, 16.2, 12.96, 25.92, 45.36, 8, 324, 16.2, 16.2, 272.16, 74.52, 19.44, 9, 259.2, 0.81},
        {340, 17.0, 13.6, 27.2, 47.6, 8, 340, 17.0, 17.0, 285.6, 78.2, 20.4, 10, 272.0, 0.85},
        {375, 18.75, 15.0, 30, 52.5, 8, 375, 18.75, 18.75, 315, 86.25, 22.5, 11, 300.0, 0.9375},
        {390, 19.5, 15.6, 30, 54.6, 16, 312, 19.5, 7.8, 315, 89.7, 23.4, 11, 312.0, 0.975},
        {400, 22, 16, 30, 56, 16, 320, 20, 8, 315, 92, 24, 40, -1, 1.0},
        {440, 22, 16, 30, 56, 16, 352, 22, 8.8, 315, 88, 26.4, 40, -1, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.w);
        EXPECT_NEAR(sizes::iconSize(r.w), r.iconSize, 1e-9);
        EXPECT_NEAR(sizes::iconSizeMedium(r.w), r.iconSizeMedium, 1e-9);
        EXPECT_NEAR(sizes::sizeTabMenu(r.w), r.sizeTabMenu, 1e-9);
        EXPECT_NEAR(sizes::sizeTileTitle(r.w), r.sizeTileTitle, 1e-9);
        EXPECT_NEAR(sizes::dividerHeight(r.w), r.dividerHeight, 1e-9);
        EXPECT_NEAR(sizes::dialerWidth(r.w), r.dialerWidth, 1e-9);
        EXPECT_NEAR(sizes::dialerPadding(r.w), r.dialerPadding, 1e-9);
        EXPECT_NEAR(sizes::dialerHorizontalPadding(r.w), r.dialerHorizontalPadding, 1e-9);
        EXPECT_NEAR(sizes::dialPadRowWidth(r.w), r.dialPadRowWidth, 1e-9);
        EXPECT_NEAR(sizes::buttonSizeDialPad(r.w), r.buttonSizeDialPad, 1e-9);
        EXPECT_NEAR(sizes::crmBtnPadding(r.w), r.crmBtnPadding, 1e-9);
        EXPECT_EQ(sizes::ellipsisCallStatusLength(r.w), r.ellipsis);
        const auto drawer = sizes::drawerWidth(r.w);
        // Where a width is expected, a missing one becomes -1 and fails the comparison, as the
        // expected widths are all positive.
        if (r.drawer < 0)
            EXPECT_FALSE(drawer.has_value());
        else
            EXPECT_NEAR(drawer.value_or(-1), r.drawer, 1e-9);
        EXPECT_NEAR(sizes::scaleForWidth(r.w), r.textScale, 1e-9);
    }
}

TEST(Sizes, JustBelowTheBreakpoints)
{
    // Still 23% here, so the button shrinks from about 101 to 88 as the window reaches 440.
    EXPECT_NEAR(sizes::buttonSizeDialPad(439.9), 101.177, 1e-3);
    EXPECT_NEAR(sizes::iconSize(399.9), 19.995, 1e-9);
    EXPECT_EQ(sizes::ellipsisCallStatusLength(399.9), 11);
    // Under 324 the row and the button stop following the width: 84% would give about 272, but 244
    // is fixed.
    EXPECT_DOUBLE_EQ(sizes::dialPadRowWidth(323.9), 244.0);
    EXPECT_DOUBLE_EQ(sizes::buttonSizeDialPad(323.9), 66.0);
    // The value is fixed at 30 as soon as the width passes 340; 8% would give about 27.2.
    EXPECT_DOUBLE_EQ(sizes::sizeTabMenu(340.1), 30.0);
    EXPECT_DOUBLE_EQ(sizes::dividerHeight(375.1), 16.0);
    EXPECT_DOUBLE_EQ(sizes::modalHeight(720), 382.0);
}

TEST(Sizes, SingletonFollowsTheWindow)
{
    // A separate object, not the shared instance, so the widths set here don't carry over into
    // other tests.
    Sizes s(nullptr);
    int changes = 0;
    QObject::connect(&s, &Sizes::changed, [&] { ++changes; });
    s.setDisplayWidth(360);
    EXPECT_DOUBLE_EQ(s.font(16), 14.4);
    EXPECT_EQ(changes, 1);
    s.setDisplayWidth(360); // unchanged window: no relayout
    EXPECT_EQ(changes, 1);
    // A null variant is how QML learns to keep the toolkit's own drawer width, the case from 400
    // upwards.
    EXPECT_FALSE(s.drawerWidth().isNull());
    s.setDisplayWidth(400);
    EXPECT_TRUE(s.drawerWidth().isNull());
}

TEST(Sizes, FixedScaleGrowsStepByStepWhateverTheWindow)
{
    // Each scale as QML reads it, smallest step first: a step out of order
    // breaks the scale, and one that followed the window would relayout
    // every view that takes its gaps from it.
    const std::vector<std::vector<const char*>> scales = {
        {"spacingXxs", "spacingXs", "spacingS", "spacingM", "spacingL", "spacingXl"},
        {"radiusS", "radiusM", "radiusL", "radiusXl"},
        {"iconXs", "iconS", "iconM", "iconL"},
    };
    Sizes s(nullptr);
    s.setDisplayWidth(800);
    for (const auto& scale : scales) {
        // Starting from 0 also requires the first step of each scale to be positive.
        double previous = 0;
        for (const char* step : scale) {
            SCOPED_TRACE(step);
            // Read by name, as a view does: a misspelt or unregistered property gives an invalid
            // variant, which would otherwise turn into 0.
            const QVariant wide = s.property(step);
            ASSERT_TRUE(wide.isValid());
            EXPECT_GT(wide.toDouble(), previous);
            previous = wide.toDouble();
        }
    }
    // Compares a narrow window with a fresh object that was never given a width.
    s.setDisplayWidth(300);
    for (const auto& scale : scales)
        for (const char* step : scale)
            EXPECT_EQ(s.property(step).toDouble(), Sizes(nullptr).property(step).toDouble()) << step;
    EXPECT_DOUBLE_EQ(Sizes::spacingS(), 8);
    EXPECT_DOUBLE_EQ(Sizes::radiusM(), 8);
    EXPECT_DOUBLE_EQ(Sizes::iconL(), 24);
}
