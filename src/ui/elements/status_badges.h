#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvy::ui {

// A colleague's presence, in declared order.
namespace StatusDataTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(StatusDataType)
enum StatusDataType { Online, Offline, Speaking, DoNotDisturb, Uncertain };
Q_ENUM_NS(StatusDataType)
} // namespace StatusDataTypeNs
using StatusDataType = StatusDataTypeNs::StatusDataType;

enum class BadgeKind { Dot, Speaking, Dnd, DndAllDay, DndOneHour };

// What a presence badge draws.
struct BadgeLook {
    double width = 0;
    double height = 0;
    QRgb fill = 0;
    bool border = false;       // a 1-pixel ring in the page background (on an avatar)
    QString label;             // "A", "DnD", "1d", "1h" or ""
    double labelSize = 0;
    double labelSpacing = 0;
    QString glyph;             // Material icon name or ""
    double glyphSize = 0;
    bool operator==(const BadgeLook&) const = default;
};

namespace badges {
// `customColor` wins over `isOnline` for the dot.
BadgeLook dot(std::optional<QRgb> customColor = {}, bool isAutoAnswerEnabled = false, bool isAvatar = true,
              bool isOnline = true);
BadgeLook speaking();
BadgeLook dnd(bool onAvatar);
BadgeLook dndAllDay(bool onAvatar);
BadgeLook dndOneHour(bool onAvatar);
BadgeLook employee(StatusDataType status);
} // namespace badges

// Where the layers of a round avatar go.
struct AvatarLayout {
    bool statusRing = false;      // ring of width 2 and the status dot on the rim
    double dotCenterX = 0;        // centre of the dot: the rim at 45° below the horizontal
    double dotCenterY = 0;
    bool phoneBadge = false;      // grey disc at the bottom right
    double phoneBadgeSize = 0;    // a third of the size
    double phoneIconSize = 0;     // a sixth of the size
    bool operator==(const AvatarLayout&) const = default;
};

namespace avatars {
AvatarLayout layout(double size, bool hasStatusColor, bool phoneBadgeFlag);
// Diameters of the circled badge: outer ring, inner ring, disc.
struct Rings {
    double outer, inner, disc;
    bool operator==(const Rings&) const = default;
};
Rings circledBadge(double size);
} // namespace avatars

// The tables above for views.
class Badges : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // kind: "dot", "speaking", "dnd", "dndAllDay", "dndOneHour".
    Q_INVOKABLE QVariantMap badge(const QString& kind, bool isAvatar, bool isOnline, bool isAutoAnswerEnabled,
                                  const QVariant& customColor) const;
    Q_INVOKABLE QVariantMap employee(int status) const;
    Q_INVOKABLE QVariantMap avatarLayout(qreal size, bool hasStatusColor, bool phoneBadge) const;

    static QVariantMap toMap(const BadgeLook& look);
};

} // namespace tvy::ui
