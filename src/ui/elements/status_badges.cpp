#include "ui/elements/status_badges.h"

#include "ui/painting/app_colors.h"

#include <cmath>

namespace tvy::ui {

namespace badges {

BadgeLook dot(std::optional<QRgb> customColor, bool isAutoAnswerEnabled, bool isAvatar, bool isOnline)
{
    BadgeLook s;
    s.width = s.height = 14;
    s.fill = customColor ? *customColor : (isOnline ? fixed::brandGreen : fixed::red);
    s.border = isAvatar;
    if (isAutoAnswerEnabled) {
        s.label = QStringLiteral("A");
        s.labelSize = 8;
    }
    return s;
}

BadgeLook speaking()
{
    BadgeLook s;
    s.width = s.height = 16;
    s.fill = fixed::brandGreen;
    s.glyph = QStringLiteral("phone");
    s.glyphSize = 10;
    return s;
}

namespace {
BadgeLook dndShape(bool onAvatar, QRgb fill)
{
    BadgeLook s;
    s.width = onAvatar ? 26 : 32;
    s.height = onAvatar ? 16 : 20;
    s.fill = fill;
    s.border = onAvatar;
    return s;
}
} // namespace

BadgeLook dnd(bool onAvatar)
{
    BadgeLook s = dndShape(onAvatar, fixed::red);
    s.label = QStringLiteral("DnD");
    s.labelSize = onAvatar ? 8 : 11;
    s.labelSpacing = 0.5;
    return s;
}

BadgeLook dndAllDay(bool onAvatar)
{
    BadgeLook s = dndShape(onAvatar, fixed::amber);
    s.label = QStringLiteral("1d");
    s.labelSize = onAvatar ? 8 : 11;
    s.labelSpacing = 0.1;
    s.glyph = QStringLiteral("cancel_presentation");
    s.glyphSize = onAvatar ? 8 : 10;
    return s;
}

BadgeLook dndOneHour(bool onAvatar)
{
    BadgeLook s = dndShape(onAvatar, fixed::orange);
    s.label = QStringLiteral("1h");
    s.labelSize = onAvatar ? 8 : 11;
    s.labelSpacing = 0.1;
    s.glyph = QStringLiteral("access_time");
    s.glyphSize = onAvatar ? 8 : 10;
    return s;
}

BadgeLook employee(StatusDataType status)
{
    switch (status) {
    case StatusDataType::Online:
        return dot({}, false, true, true);
    case StatusDataType::Offline:
        return dot({}, false, true, false);
    case StatusDataType::Speaking:
        return speaking();
    case StatusDataType::DoNotDisturb: {
        // Colleagues in do-not-disturb show orange, not the red of the agent's own badge.
        BadgeLook s = dnd(true);
        s.fill = fixed::orange;
        return s;
    }
    case StatusDataType::Uncertain:
        return dot(fixed::grey, false, true, true);
    }
    return dot({}, false, true, false);
}

} // namespace badges

namespace avatars {

AvatarLayout layout(double size, bool hasStatusColor, bool phoneBadgeFlag)
{
    AvatarLayout l;
    const double r = size / 2.0;
    if (hasStatusColor) {
        l.statusRing = true;
        l.dotCenterX = r + r * std::cos(M_PI / 4);
        l.dotCenterY = r + r * std::sin(M_PI / 4);
    } else if (phoneBadgeFlag) {
        l.phoneBadge = true;
        l.phoneBadgeSize = size / 3.0;
        l.phoneIconSize = size / 6.0;
    }
    return l;
}

Rings circledBadge(double size)
{
    return {size, 0.86 * size, 0.64 * size};
}

} // namespace avatars

QVariantMap Badges::toMap(const BadgeLook& s)
{
    return {
        {QStringLiteral("width"), s.width},
        {QStringLiteral("height"), s.height},
        {QStringLiteral("fill"), QColor::fromRgba(s.fill)},
        {QStringLiteral("border"), s.border},
        {QStringLiteral("label"), s.label},
        {QStringLiteral("labelSize"), s.labelSize},
        {QStringLiteral("labelSpacing"), s.labelSpacing},
        {QStringLiteral("glyph"), s.glyph},
        {QStringLiteral("glyphSize"), s.glyphSize},
    };
}

QVariantMap Badges::badge(const QString& kind, bool isAvatar, bool isOnline, bool isAutoAnswerEnabled,
                          const QVariant& customColor) const
{
    if (kind == QLatin1String("speaking"))
        return toMap(badges::speaking());
    if (kind == QLatin1String("dnd"))
        return toMap(badges::dnd(isAvatar));
    if (kind == QLatin1String("dndAllDay"))
        return toMap(badges::dndAllDay(isAvatar));
    if (kind == QLatin1String("dndOneHour"))
        return toMap(badges::dndOneHour(isAvatar));
    std::optional<QRgb> custom;
    if (customColor.isValid() && !customColor.isNull()) {
        const QColor c = customColor.value<QColor>();
        if (c.isValid())
            custom = c.rgba();
    }
    return toMap(badges::dot(custom, isAutoAnswerEnabled, isAvatar, isOnline));
}

QVariantMap Badges::employee(int status) const
{
    return toMap(badges::employee(static_cast<StatusDataType>(status)));
}

QVariantMap Badges::avatarLayout(qreal size, bool hasStatusColor, bool phoneBadge) const
{
    const AvatarLayout l = avatars::layout(size, hasStatusColor, phoneBadge);
    return {
        {QStringLiteral("statusRing"), l.statusRing},
        {QStringLiteral("dotCenterX"), l.dotCenterX},
        {QStringLiteral("dotCenterY"), l.dotCenterY},
        {QStringLiteral("phoneBadge"), l.phoneBadge},
        {QStringLiteral("phoneBadgeSize"), l.phoneBadgeSize},
        {QStringLiteral("phoneIconSize"), l.phoneIconSize},
    };
}

} // namespace tvy::ui

#include "moc_status_badges.cpp"
