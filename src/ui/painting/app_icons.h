#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

// Turns names and backend values (countries, devices, systems, browsers, call
// statuses, channels) into asset paths ("assets/images/..."). Values it does not
// know map to a fixed fallback picture, so no outside value can name a file.
class AppIconPaths {
public:
    static QString flag(const QString& code);
    static QString flagByPhone(const QString& phone);
    // The lower-case two-letter country of a phone number, "" when unknown.
    static QString countryOfPhone(const QString& phone);
    static QString device(const QString& name);
    static QString os(const QString& name);
    static QString browser(const QString& name);
    static QString callStatus(const QString& status);
    static QString messenger(const QString& channel);
    static QString popupMenuIcon(const QString& name);
    static QString dummyUser() { return QStringLiteral("assets/images/user/user_2.svg"); }
    static QString fallback() { return QStringLiteral("assets/images/na.svg"); }
    // The address of an asset picture through the SVG image provider: tinted
    // (every pixel in `tint`) when `tint` is not transparent, else re-inked
    // (`inkSource` replaced by `ink`) when `ink` is not; "" for no path.
    static QString svgSource(const QString& path, const QColor& tint, const QColor& ink, const QColor& inkSource);

    // Every flag shipped (lower-case country codes).
    static const QStringList& knownFlags();
    static const QStringList& callStatusNames();
    static const QStringList& popupMenuIconNames();

    // The character of a Material icon by its name ("call", "call_end", ...),
    // "" for a name that is not in the set the views use.
    static QString glyph(const QString& name);
    static QStringList glyphNames();
};

// AppIconPaths for views.
class AppIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString flag(const QString& code) const { return AppIconPaths::flag(code); }
    Q_INVOKABLE QString flagByPhone(const QString& phone) const { return AppIconPaths::flagByPhone(phone); }
    Q_INVOKABLE QString device(const QString& name) const { return AppIconPaths::device(name); }
    Q_INVOKABLE QString os(const QString& name) const { return AppIconPaths::os(name); }
    Q_INVOKABLE QString browser(const QString& name) const { return AppIconPaths::browser(name); }
    Q_INVOKABLE QString callStatus(const QString& status) const { return AppIconPaths::callStatus(status); }
    Q_INVOKABLE QString messenger(const QString& channel) const { return AppIconPaths::messenger(channel); }
    Q_INVOKABLE QString popupMenuIcon(const QString& name) const { return AppIconPaths::popupMenuIcon(name); }
    Q_INVOKABLE QString dummyUser() const { return AppIconPaths::dummyUser(); }
    Q_INVOKABLE QString glyph(const QString& name) const { return AppIconPaths::glyph(name); }
    // In C++ because every icon of a scrolling list asks for it.
    Q_INVOKABLE QString svgSource(const QString& path, const QColor& tint, const QColor& ink,
                                  const QColor& inkSource) const
    {
        return AppIconPaths::svgSource(path, tint, ink, inkSource);
    }
};

} // namespace tvy::ui
