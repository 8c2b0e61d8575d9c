/*
 * Holds the light and dark colour sets and derives blends, section backgrounds and a gradient from
 * them. Values, names and the ColorSlot enum all expand from the one list TVY_COLOR_SLOTS, so an
 * index means the same slot in each.
 */
#include "ui/painting/app_colors.h"

#include <algorithm>
#include <cmath>

namespace tvy::ui {

namespace {
constexpr std::array<QRgb, kColorSlotCount> kLight = {
#define TVY_SLOT_LIGHT(name, light, dark) light,
    TVY_COLOR_SLOTS(TVY_SLOT_LIGHT)
#undef TVY_SLOT_LIGHT
};
constexpr std::array<QRgb, kColorSlotCount> kDark = {
#define TVY_SLOT_DARK(name, light, dark) dark,
    TVY_COLOR_SLOTS(TVY_SLOT_DARK)
#undef TVY_SLOT_DARK
};
constexpr std::array<const char*, kColorSlotCount> kNames = {
#define TVY_SLOT_NAME(name, light, dark) #name,
    TVY_COLOR_SLOTS(TVY_SLOT_NAME)
#undef TVY_SLOT_NAME
};

int lerpChannel(int a, int b, double t)
{
    // From 30 to 255 at t = 0.5 this gives 142.5, rounded to 143; at t = 1.2 it gives 300, which
    // the clamp cuts to 255.
    const double v = a + (b - a) * t;
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}
} // namespace

const AppColors& AppColors::light()
{
    // Built on the first call and kept, so the reference stays valid while the program runs.
    static const AppColors set(kLight);
    return set;
}

const AppColors& AppColors::dark()
{
    static const AppColors set(kDark);
    return set;
}

QString AppColors::slotName(std::size_t index)
{
    // An index past the end gives an empty string, where at() throws.
    return index < kNames.size() ? QString::fromLatin1(kNames[index]) : QString();
}

AppColors AppColors::lerp(const AppColors* other, double t) const
{
    if (!other)
        return *this;
    std::array<QRgb, kColorSlotCount> out{};
    for (std::size_t i = 0; i < kColorSlotCount; ++i) {
        const QRgb a = values_[i];
        const QRgb b = other->values_[i];
        // Alpha is blended like the colour channels, without premultiplying.
        out[i] = qRgba(lerpChannel(qRed(a), qRed(b), t), lerpChannel(qGreen(a), qGreen(b), t),
                       lerpChannel(qBlue(a), qBlue(b), t), lerpChannel(qAlpha(a), qAlpha(b), t));
    }
    return AppColors(out);
}

QRgb AppColors::vistrelSection(const QString& title) const
{
    if (title == QLatin1String("Visits"))
        return rgba(ColorSlot::sectionVisits);
    if (title == QLatin1String("Term"))
        return rgba(ColorSlot::sectionTerm);
    if (title == QLatin1String("Referrer"))
        return rgba(ColorSlot::sectionReferrer);
    if (title == QLatin1String("Campaign"))
        return rgba(ColorSlot::sectionCampaign);
    if (title == QLatin1String("Source"))
        return rgba(ColorSlot::sectionSource);
    // Any title not matched above, an empty one included, ends here.
    return rgba(ColorSlot::sectionOther);
}

std::array<QRgb, 9> AppColors::brandGradient() const
{
    const QRgb tint = rgba(ColorSlot::brandTint);
    const QRgb bg = rgba(ColorSlot::background);
    // The stops mirror around the middle one, so both ends meet the same green.
    return {fixed::brandGreen, tint, bg, bg, bg, bg, bg, tint, fixed::brandGreen};
}

} // namespace tvy::ui
