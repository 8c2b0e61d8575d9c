/*
 * Parses server-style UTC times and words dates and byte counts for display. Dates are converted
 * to local time before they are compared or formatted, and "now" is read from clock(), so the
 * relative texts follow a replaced clock. Words and weekday names pass through tr(), while the
 * size units and number formats are fixed. The two size formatters share their 1024-based
 * thresholds and differ in decimals.
 */
#include "base/helpers/date_time_helper.h"

#include "platform/async/clock.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace tvy {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("DateTimeHelper", text); }

// Round half away from zero, as the size texts want (1.5 KB gives "2 KB").
QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::round(value * scale) / scale, 'f', decimals);
}
} // namespace

QDateTime DateTimeHelper::now()
{
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

std::optional<QDateTime> DateTimeHelper::parseUtcStringToLocal(const QString& text)
{
    QString t = text.trimmed();
    // Index 10 follows "yyyy-MM-dd"; a space there becomes the T of the ISO form.
    if (t.size() > 10 && t[10] == u' ')
        t[10] = u'T';
    // Fractions beyond milliseconds are dropped before parsing.
    static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
    t.replace(fraction, QStringLiteral("\\1"));
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}(:?\\d{2})?)$"));
    // The search starts after the date, so that its own hyphens are not taken for an offset.
    const bool hasZone = t.size() > 10 && zone.match(t.mid(10)).hasMatch();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    // A text without a zone is parsed as local time; the same date and clock time are reread as
    // UTC here.
    if (!hasZone)
        dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
    return dt.toLocalTime();
}

qint64 DateTimeHelper::daysAgo(const QDateTime& from, const QDateTime& to)
{
    // Counts calendar days, not 24-hour spans: 23:59 to 00:01 the next day is 1.
    return from.toLocalTime().date().daysTo(to.toLocalTime().date());
}

QString DateTimeHelper::capitalizeCallsGroupTitle(const QString& text)
{
    QStringList parts = text.split(u' ');
    for (QString& p : parts) {
        // Consecutive spaces yield empty parts, which have no first letter but must stay for join
        // to restore the spacing.
        if (!p.isEmpty())
            p[0] = p[0].toUpper();
    }
    return parts.join(u' ');
}

QString DateTimeHelper::formatCallCardDate(const QDateTime& date, const QLocale& locale)
{
    const QDateTime local = date.toLocalTime();
    const qint64 days = daysAgo(local, now());
    const QString time = local.toString(QStringLiteral("HH:mm"));
    // Dates later than today give a negative count and also land here.
    if (days < 1)
        return tr("Today") + QStringLiteral(", ") + time;
    if (days == 1)
        return tr("Yesterday") + QStringLiteral(", ") + time;
    // Some locales write month names in lower case, hence the capitalizing.
    return capitalizeCallsGroupTitle(locale.toString(local, QStringLiteral("d MMMM yyyy, HH:mm")));
}

QString DateTimeHelper::formatUpdatedAtTime(const QDateTime& date)
{
    return date.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString DateTimeHelper::formatLastMessageTime(const std::optional<QDateTime>& date)
{
    if (!date)
        return {};
    const QDateTime local = date->toLocalTime();
    const QDateTime current = now();
    // Whole 24-hour periods, unlike daysAgo. A message from 23:00 yesterday seen at 08:00 gives 0,
    // so the date comparison below is needed to show its weekday instead of the time.
    const qint64 periods = local.msecsTo(current) / (24LL * 3600 * 1000);
    if (periods == 0 && local.date() == current.date())
        return local.toString(QStringLiteral("HH:mm"));
    if (periods <= 6)
        return dayAbbreviation(local.date().dayOfWeek());
    return local.toString(QStringLiteral("dd.MM.yyyy"));
}

QString DateTimeHelper::dayAbbreviation(int weekday)
{
    static const char* names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Qt numbers Monday as 1 and returns 0 for an invalid date, which ends as an empty text.
    if (weekday < 1 || weekday > 7)
        return {};
    return tr(names[weekday - 1]);
}

QString SizeHelper::readableSize(std::int64_t bytes)
{
    const double b = double(bytes);
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // The unit is chosen before rounding: 1536 bytes give "1.50 KB", and 1048575 give "1024.00
    // KB".
    if (bytes < 1024 * 1024)
        return fixed(b / 1024, 2) + QStringLiteral(" KB");
    if (bytes < 1024LL * 1024 * 1024)
        return fixed(b / (1024 * 1024), 2) + QStringLiteral(" MB");
    return fixed(b / (1024.0 * 1024 * 1024), 1) + QStringLiteral(" GB");
}

QString SizeHelper::readableCacheSize(std::int64_t bytes)
{
    const double b = double(bytes);
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // No decimals below a gigabyte: 1536 bytes give "2 KB".
    if (bytes < 1024 * 1024)
        return fixed(b / 1024, 0) + QStringLiteral(" KB");
    if (bytes < 1024LL * 1024 * 1024)
        return fixed(b / (1024 * 1024), 0) + QStringLiteral(" MB");
    return fixed(b / (1024.0 * 1024 * 1024), 1) + QStringLiteral(" GB");
}

} // namespace tvy
