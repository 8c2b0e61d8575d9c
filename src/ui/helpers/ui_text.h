#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

// Text helpers the shared views need.
namespace text {
// "" for "", a one-character text itself; otherwise the upper-cased, trimmed
// text split on blanks: one word gives its first two characters, several words
// the first letters of the first two.
QString initials(const QString& name);
// The text cut to `limit` characters followed by "..." when it is longer.
QString ellipsis(int limit, const QString& text);
// A SIP user name (begins with a Latin letter) rather than a phone number.
bool isSipName(const QString& text);
// The digits of a number ("+" kept in front); for a text with "*", the digits
// between the first and the second "*".
QString clearedPhoneNumber(const QString& text);
// What a call button dials: a SIP name unchanged, a number in its cleaned form.
QString dialTarget(const QString& number);
} // namespace text

// The helpers above for views.
class UiText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString initials(const QString& name) const { return text::initials(name); }
    Q_INVOKABLE QString ellipsis(int limit, const QString& t) const { return text::ellipsis(limit, t); }
    Q_INVOKABLE QString dialTarget(const QString& number) const { return text::dialTarget(number); }
    Q_INVOKABLE bool isSipName(const QString& t) const { return text::isSipName(t); }
    // Outside text placed in our own markup: its "<", ">", "&" and quotes as
    // entities, so that it shows as written.
    Q_INVOKABLE QString escaped(const QString& t) const { return t.toHtmlEscaped(); }
    // Puts a text on the system clipboard.
    Q_INVOKABLE void copyToClipboard(const QString& t) const;
};

} // namespace tvy::ui
