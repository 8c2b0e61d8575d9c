#pragma once

// Days of a call list, newest first as the backend sends them, and the
// title over each day.

#include "models/call_history/call_abstract.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace tvy {

template <class Call>
struct CallsDayGroup {
    QDateTime date; // local midnight of the day
    std::vector<Call> calls;
};

class CallsGroupingHelper {
public:
    CallsGroupingHelper() = delete;

    // Rows keep their order; nothing is sorted. A row whose date does not read
    // joins the last group (today's when there is none). Only the last group
    // is compared, so a day that comes back later opens a group of its own.
    template <class Call>
    static std::vector<CallsDayGroup<Call>> groupByDay(const std::vector<Call>& calls)
    {
        std::vector<CallsDayGroup<Call>> groups;
        for (const Call& call : calls) {
            const QDateTime day = dayOf(call, groups.empty() ? nullptr : &groups.back().date);
            if (!groups.empty() && groups.back().date == day)
                groups.back().calls.push_back(call);
            else
                groups.push_back({day, {call}});
        }
        return groups;
    }

    // None (empty) for today or a later day, "Yesterday" translated, else the
    // date as "Sunday, 3 March 2024" in the current locale, each word
    // capitalised.
    static QString dayTitle(const QDateTime& day);

    // The day a call is grouped under, given the last group's day (if any).
    static QDateTime dayOf(const CallAbstract& call, const QDateTime* lastDay);
};

} // namespace tvy
