#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace tvy {

class DateTimeHelper {
public:
    DateTimeHelper() = delete;

    // A text without zone is read as UTC; the result is local, without
    // sub-millisecond parts; none when the text does not parse.
    static std::optional<QDateTime> parseUtcStringToLocal(const QString& text);
    static QString formatCallCardDate(const QDateTime& date, const QLocale& locale);
    static QString formatUpdatedAtTime(const QDateTime& date);
    static QString formatLastMessageTime(const std::optional<QDateTime>& date);
    static QString dayAbbreviation(int weekday);
    // Whole days between the calendar dates (independent of clock changes).
    static qint64 daysAgo(const QDateTime& from, const QDateTime& to);
    static QString capitalizeCallsGroupTitle(const QString& text);
    // The program clock's now, local.
    static QDateTime now();
};

class SizeHelper {
public:
    SizeHelper() = delete;
    static QString readableSize(std::int64_t bytes);
    static QString readableCacheSize(std::int64_t bytes);
};

} // namespace tvy
