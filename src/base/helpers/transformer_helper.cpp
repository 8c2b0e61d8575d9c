#include "base/helpers/transformer_helper.h"

#include "base/helpers/check_helper.h"
#include "platform/async/clock.h"

#include <phonenumbers/asyoutypeformatter.h>
#include <phonenumbers/phonenumberutil.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace tvy {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("TransformerHelper", text); }
QString pad2(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString digitsOf(const QString& s)
{
    QString out;
    for (QChar c : s) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}
qint64 floorMod(qint64 a, qint64 m) { return ((a % m) + m) % m; }
} // namespace

QString TransformerHelper::clearedPhoneNumber(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return {};
    const qsizetype star = text->indexOf(u'*');
    if (star >= 0) {
        const qsizetype next = text->indexOf(u'*', star + 1);
        return digitsOf(text->mid(star + 1, next < 0 ? -1 : next - star - 1));
    }
    const QString digits = digitsOf(*text);
    return text->startsWith(u'+') ? u'+' + digits : digits;
}

QString TransformerHelper::callerLookupText(const QString& caller)
{
    return check_helper::checkIsName(caller) ? caller : clearedPhoneNumber(caller);
}

QString TransformerHelper::applyMask(const QString& mask, const QString& digits)
{
    QString out;
    qsizetype next = 0;
    for (QChar m : mask) {
        if (next >= digits.size())
            break;
        if (m == u'#')
            out += digits[next++];
        else
            out += m;
    }
    out += digits.mid(next);
    return out;
}

QString TransformerHelper::prettyDirectionTransformer(const QString& text)
{
    if (text.contains(u'*') || text.contains(u'@') || text.contains(QLatin1String("//")) ||
        check_helper::checkIsName(text) || text.size() <= 5)
        return text;
    using i18n::phonenumbers::PhoneNumberUtil;
    const QString digits = digitsOf(text);
    if (digits.isEmpty())
        return text;
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    // A known country code at the front selects that country's format.
    i18n::phonenumbers::PhoneNumber parsed;
    if (util->Parse("+" + digits.toStdString(), "ZZ", &parsed) == PhoneNumberUtil::NO_PARSING_ERROR) {
        // One formatter per thread, cleared for each number: a new one
        // compiles its patterns again, which made a list of thousands of
        // numbers slow to show.
        static thread_local std::unique_ptr<i18n::phonenumbers::AsYouTypeFormatter> formatter(
            util->GetAsYouTypeFormatter("ZZ"));
        formatter->Clear();
        std::string formatted;
        formatter->InputDigit('+', &formatted);
        for (QChar c : digits)
            formatter->InputDigit(c.toLatin1(), &formatted);
        QString result = QString::fromStdString(formatted);
        if (!result.startsWith(u'+'))
            result.prepend(u'+');
        return result;
    }
    QString masked = applyMask(QStringLiteral("+### ### #### ####"), digits);
    if (const qsizetype plus = masked.indexOf(u'+'); plus >= 0)
        masked.remove(plus, 1);
    return masked;
}

QString TransformerHelper::prettyDurationTransformer(int seconds)
{
    const qint64 s = std::max(0, seconds);
    return pad2(s / 60) + u' ' + tr("min") + QStringLiteral("  ") + pad2(s % 60) + u' ' + tr("sec") + u' ';
}

QString TransformerHelper::compactDurationTransformer(int seconds)
{
    const qint64 s = std::max(0, seconds);
    if (s < 3600)
        return pad2(s / 60) + u':' + pad2(s % 60);
    return QString::number(s / 3600) + u':' + pad2((s / 60) % 60) + u':' + pad2(s % 60);
}

QString TransformerHelper::getTimeFormatFromSeconds(int seconds)
{
    const qint64 minutes = floorMod(qint64(seconds) / 60, 60);
    return pad2(minutes) + u':' + pad2(floorMod(seconds, 60));
}

QString TransformerHelper::durationToApproximatelyWordTransformer(int seconds)
{
    const int s = std::max(0, seconds);
    if (s >= 86400)
        return tr("Less than week ago");
    if (s >= 3600)
        return tr("Less than day ago");
    if (s < 60)
        return tr("Less than minute ago");
    return tr("Less than hour ago");
}

QString TransformerHelper::prettyDateTransformer(std::int64_t unixSeconds, const QString& format)
{
    QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(QDateTime::fromSecsSinceEpoch(unixSeconds).toLocalTime(), format);
}

std::array<std::int64_t, 2> TransformerHelper::getDateFromTo(int days)
{
    const qint64 nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime().date();
    auto roundSecs = [](qint64 ms) { return (ms + 500) / 1000; };
    const qint64 from = QDateTime(today.addDays(-(days - 1)), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 to = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch() + 86399 * 1000LL;
    return {roundSecs(from), roundSecs(to)};
}

std::optional<QString> TransformerHelper::getQueryParameterFromUri(const QString& url)
{
    const QUrlQuery query(QUrl(url).query());
    if (!query.hasQueryItem(QStringLiteral("page")))
        return std::nullopt;
    return query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded);
}

QString TransformerHelper::prettyPacketLossTransformer(std::int64_t packetsReceived, std::int64_t packetsLost)
{
    const std::int64_t total = packetsReceived + packetsLost;
    const double percent = total == 0 ? 0.0 : double(packetsLost) / double(total) * 100.0;
    const double rounded = std::round(percent * 10.0) / 10.0;
    return QString::number(rounded, 'f', 1) + QStringLiteral("% (") + QString::number(packetsLost) +
           QStringLiteral(" lost)");
}

} // namespace tvy
