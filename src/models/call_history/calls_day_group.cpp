#include "models/call_history/calls_day_group.h"

#include "base/helpers/date_time_helper.h"

#include <QCoreApplication>
#include <QLocale>

namespace tvy {

QDateTime CallsGroupingHelper::dayOf(const CallAbstract& call, const QDateTime* lastDay)
{
    if (const auto at = call.getCallDateTime())
        return at->date().startOfDay();
    if (lastDay)
        return *lastDay;
    return DateTimeHelper::now().date().startOfDay();
}

QString CallsGroupingHelper::dayTitle(const QDateTime& day)
{
    const qint64 days = DateTimeHelper::daysAgo(day, DateTimeHelper::now());
    if (days <= 0)
        return {};
    if (days == 1)
        return QCoreApplication::translate("CallsGroupingHelper", "Yesterday");
    return DateTimeHelper::capitalizeCallsGroupTitle(QLocale().toString(day, QStringLiteral("dddd, d MMMM yyyy")));
}

} // namespace tvy
