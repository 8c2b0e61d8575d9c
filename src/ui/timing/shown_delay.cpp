/*
 * Keeps requests sorted by due time and arms one timer for the earliest. raise() adds a request;
 * fire() takes out those due, rearms and then sets their properties.
 */
#include "ui/timing/shown_delay.h"

#include <algorithm>

namespace tvy::ui {

void ShownDelay::raise(QObject* target, const QString& property, int ms)
{
    if (!target)
        return;
    const SteadyTime due = clock().steadyNow() + Millis{std::max(0, ms)};
    waiting_.emplace(due, Waiting{target, property.toUtf8()});
    // A request due after the armed one needs no rearming: fire() schedules it in turn.
    if (!timer_.isActive() || due < scheduledFor_)
        schedule();
}

void ShownDelay::schedule()
{
    if (waiting_.empty()) {
        timer_.stop();
        return;
    }
    scheduledFor_ = waiting_.begin()->first;
    // Rounded up, so that a remaining 0.4 ms waits 1 ms and does not fire early.
    const auto wait = std::chrono::ceil<Millis>(scheduledFor_ - clock().steadyNow());
    timer_.startSingleShot(std::max(Millis{0}, wait), [this] { fire(); });
}

void ShownDelay::fire()
{
    const SteadyTime now = clock().steadyNow();
    // Taken out first: setting a property may ask for another delay.
    std::vector<Waiting> due;
    while (!waiting_.empty() && waiting_.begin()->first <= now) {
        due.push_back(std::move(waiting_.begin()->second));
        waiting_.erase(waiting_.begin());
    }
    schedule();
    for (const auto& w : due) {
        if (w.target)
            w.target->setProperty(w.property.constData(), true);
    }
}

} // namespace tvy::ui

#include "moc_shown_delay.cpp"
