#include "ui/helpers/ui_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace tvy::ui::text {

QString initials(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (name.size() == 1)
        return name;
    const QStringList words = name.toUpper().trimmed().split(QRegularExpression(QStringLiteral("\\s+")),
                                                             Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return words.first().left(2);
    return QString(words.at(0).at(0)) + words.at(1).at(0);
}

QString ellipsis(int limit, const QString& text)
{
    if (limit < 0 || text.size() <= limit)
        return text;
    return text.left(limit) + QStringLiteral("...");
}

bool isSipName(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

namespace {
QString digitsOf(QStringView text)
{
    QString out;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    }
    return out;
}
} // namespace

QString clearedPhoneNumber(const QString& text)
{
    if (text.isEmpty())
        return {};
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        const qsizetype next = text.indexOf(QLatin1Char('*'), star + 1);
        const QStringView part = next < 0 ? QStringView(text).mid(star + 1)
                                          : QStringView(text).mid(star + 1, next - star - 1);
        return digitsOf(part);
    }
    const QString digits = digitsOf(text);
    return text.startsWith(QLatin1Char('+')) ? QStringLiteral("+") + digits : digits;
}

QString dialTarget(const QString& number)
{
    return isSipName(number) ? number : clearedPhoneNumber(number);
}

} // namespace tvy::ui::text

namespace tvy::ui {
void UiText::copyToClipboard(const QString& t) const
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(t);
}
} // namespace tvy::ui

#include "moc_ui_text.cpp"
