#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstddef>

namespace tvy::ui {

// The colour slots every view reads instead of hard-coding a theme-dependent
// colour: name, light value, dark value (32-bit ARGB), in declared order.
#define TVY_COLOR_SLOTS(X) \
    X(background, 0xFFFFFFFF, 0xFF1E1E1E) \
    X(chatInputFill, 0xFFF7F7FC, 0xFF2D2D2D) \
    X(controlBackground, 0xFFF5F8FA, 0xFF2D2D2D) \
    X(fieldBackground, 0xFFF5F5F5, 0xFF2D2D2D) \
    X(brandTint, 0xFFC1E4C2, 0xFF365B37) \
    X(sectionVisits, 0xFFCBEFFF, 0x3DCBEFFF) \
    X(sectionTerm, 0xFFECDDFF, 0x3DECDDFF) \
    X(sectionReferrer, 0xFFFFE5A0, 0x3DFFE5A0) \
    X(sectionCampaign, 0xFFCBDAFF, 0x3DCBDAFF) \
    X(sectionSource, 0xFFFFCBF0, 0x3DFFCBF0) \
    X(sectionOther, 0xFFBCED95, 0x3DBCED95) \
    X(insightPanel, 0x80E1EBEF, 0x3DE1EBEF) \
    X(logo, 0xFF636363, 0xFFE1E1E1) \
    X(dialKey, 0xFFE9EDF0, 0xFF3B3B3B) \
    X(chipBackground, 0xFFEDEDED, 0xFF3B3B3B) \
    X(hover, 0x0F4C6868, 0x0FFFFFFF) \
    X(icon, 0xFF000000, 0xFFE1E1E1) \
    X(textPrimary, 0xD9000000, 0xD9FFFFFF) \
    X(textSecondary, 0xBF000000, 0xBFFFFFFF) \
    X(textHint, 0x99000000, 0x99FFFFFF) \
    X(error, 0xFFB3261E, 0xFFFF8A80) \
    X(panelShade, 0x2E000000, 0x2EFFFFFF) \
    X(callerCardShade, 0x26000000, 0x26FFFFFF) \
    X(border, 0x1F000000, 0x1FFFFFFF) \
    X(textStrong, 0xFF1D221D, 0xFFE1E1E1) \
    X(topMenuIcon, 0xFF263238, 0xFFE1E1E1) \
    X(cardShadow, 0x6616252E, 0x99000000) \
    X(navigationIcon, 0xFF323232, 0xFFE1E1E1) \
    X(phoneButtonCircle, 0xFFFFFFFF, 0xFF1E1E1E) \
    X(hangUpIcon, 0xFFB3261E, 0xFFFF8A80) \
    X(tabLabel, 0xDD000000, 0xFFE1E1E1) \
    X(callConnecting, 0xFF1F66CC, 0xFF1F66CC) \
    X(callInProgress, 0xFF3C7C3E, 0xFF3C7C3E) \
    X(callEnded, 0xFF2E7D32, 0xFF376D38) \
    X(avatarBackground, 0xFFCBDAFF, 0xFF4F6292) \
    X(contactAvatarBackground, 0xFFC1E4C2, 0xFF3C7C3E) \
    X(callBarText, 0xBF000000, 0xFFFFFFFF)

enum class ColorSlot : int {
#define TVY_SLOT_ENUM(name, light, dark) name,
    TVY_COLOR_SLOTS(TVY_SLOT_ENUM)
#undef TVY_SLOT_ENUM
};

inline constexpr std::size_t kColorSlotCount = 0
#define TVY_SLOT_COUNT(name, light, dark) +1
    TVY_COLOR_SLOTS(TVY_SLOT_COUNT)
#undef TVY_SLOT_COUNT
    ;

// Colours used by shared components whatever the theme.
namespace fixed {
inline constexpr QRgb brandGreen = 0xFF59B75C;
// The brand green deep enough to carry white words (5:1) and to read as
// words on a light page; brandGreen itself is for marks without words.
inline constexpr QRgb brandDeep = 0xFF3C7C3E;
// Deeper still, for green words on a light page where a hover tint or a
// light fill lies under them (5.7:1 on #EFEFEF).
inline constexpr QRgb brandInk = 0xFF2E6930;
inline constexpr QRgb grey = 0xFF979797;
inline constexpr QRgb disabledGrey = 0xFF9E9E9E;
inline constexpr QRgb orange = 0xFFF2994A;
inline constexpr QRgb amber = 0xFFF2BD4A;
inline constexpr QRgb red = 0xFFEB5757;
inline constexpr QRgb lightGreen = 0xFFC1E4C2;
inline constexpr QRgb darkText = 0xFF1D221D;
inline constexpr QRgb hangUpRed = 0xFFB3261E;
inline constexpr QRgb inkSource = 0xFF323232;
inline constexpr QRgb dialKeyPress = 0xFFA3BAC7;
inline constexpr QRgb linkBlue = 0xFF2F80ED;
inline constexpr QRgb contactRequest = 0xFFCC561E;
} // namespace fixed

// An immutable set of the 37 theme colours.
class AppColors {
public:
    static const AppColors& light();
    static const AppColors& dark();

    QRgb rgba(ColorSlot slot) const { return values_[static_cast<std::size_t>(slot)]; }
    QColor color(ColorSlot slot) const { return QColor::fromRgba(rgba(slot)); }
    QRgb at(std::size_t index) const { return values_.at(index); }

    static QString slotName(std::size_t index);

    // Each slot moved from this set towards `other` by t, channel by channel,
    // clamped; without `other` this set itself.
    AppColors lerp(const AppColors* other, double t) const;

    // Background of a visitor-insight section by its exact, case-sensitive title.
    QRgb vistrelSection(const QString& title) const;

    // The nine stops of the brand gradient of the sign-in screens.
    std::array<QRgb, 9> brandGradient() const;

    bool operator==(const AppColors&) const = default;

private:
    explicit AppColors(const std::array<QRgb, kColorSlotCount>& v) : values_(v) {}
    std::array<QRgb, kColorSlotCount> values_;
};

// Re-inks single-colour SVG pictures: the source colour becomes the ink colour.
struct SvgInkColorMapper {
    QRgb inkColor;
    QRgb sourceColor;

    // inkColor when `color` equals sourceColor in all four channels.
    QRgb substitute(QRgb color) const { return color == sourceColor ? inkColor : color; }
    bool operator==(const SvgInkColorMapper&) const = default;
};

} // namespace tvy::ui
