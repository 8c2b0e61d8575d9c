#include "base/helpers/str_helper.h"

#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace tvy {

QString titleCase(const QString& text)
{
    QStringList parts = text.split(u' ');
    for (QString& p : parts) {
        if (!p.isEmpty())
            p = p.left(1).toUpper() + p.mid(1).toLower();
    }
    return parts.join(u' ');
}

bool StrHelper::comparePhoneNumbers(const QString& a, const QString& b)
{
    auto strip = [](const QString& s) { return s.startsWith(u'+') ? s.mid(1) : s; };
    return strip(a) == strip(b);
}

std::optional<QString> StrHelper::getPhoneNumberFromDiversion(const QString& header)
{
    static const QRegularExpression re(QStringLiteral("<sip:(\\d+)@"));
    const auto m = re.match(header);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QString StrHelper::extractNineDigits(const QString& number)
{
    if (number.size() < 9)
        throw std::out_of_range("Phone number must be at least 9 digits long");
    return number.right(9);
}

QString StrHelper::getSipUsername(const QString& address)
{
    static const QRegularExpression re(QStringLiteral("(?:sip:|<sip:)([^@>]+)@?"));
    const auto m = re.match(address);
    return m.hasMatch() ? m.captured(1) : address;
}

QString StrHelper::getDurationText(const std::optional<CallDurationView>& call)
{
    if (!call)
        return {};
    const QString duration = TransformerHelper::prettyDurationTransformer(call->durationSeconds);
    if (call->extendedStatus == QLatin1String("progress") || call->extendedStatus == QLatin1String("ended"))
        return duration;
    return QCoreApplication::translate("StrHelper", "Waiting") + QStringLiteral(" ... : ") + duration;
}

QString StrHelper::getExtendedStatusText(const std::optional<QString>& extendedStatus)
{
    if (!extendedStatus)
        return {};
    const QString text = titleCase(*extendedStatus);
    return text == QLatin1String("Init") ? QStringLiteral("Connecting") : text;
}

QString StrHelper::getInitials(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (name.size() == 1)
        return name;
    static const QRegularExpression blanks(QStringLiteral(" +"));
    const QStringList parts = name.trimmed().toUpper().split(blanks);
    if (parts.size() == 1) {
        const QString& p = parts[0];
        return p.size() == 1 ? p : p.left(2);
    }
    if (parts[0].isEmpty() || parts[1].isEmpty())
        return {};
    return parts[0].left(1) + parts[1].left(1);
}

QString StrHelper::ellipsis(int limit, const QString& text)
{
    if (limit >= 0 && text.size() > limit)
        return text.left(limit) + QStringLiteral("...");
    return text;
}

} // namespace tvy
