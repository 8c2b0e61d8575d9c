/*
 * Wraps one platform Timer, whose active state is the running property. Starting, and changing the
 * interval while running, both arm it through restart(), and fire() turns each expiry into
 * triggered().
 */
#include "ui/timing/clock_timer.h"

namespace tvy::ui {

void ClockTimer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    emit intervalChanged();
    if (running())
        restart();
}

void ClockTimer::setRepeat(bool r)
{
    if (r == repeat_)
        return;
    repeat_ = r;
    emit repeatChanged();
}

void ClockTimer::setRunning(bool run)
{
    if (run)
        start();
    else
        stop();
}

void ClockTimer::start()
{
    if (running())
        return;
    restart();
}

void ClockTimer::restart()
{
    const bool was = running();
    const Millis interval{qMax(0, interval_)};
    if (repeat_)
        timer_.startPeriodic(interval, [this] { fire(); });
    else
        timer_.startSingleShot(interval, [this] { fire(); });
    if (!was)
        emit runningChanged();
}

void ClockTimer::stop()
{
    if (!running())
        return;
    timer_.stop();
    emit runningChanged();
}

void ClockTimer::fire()
{
    // Stopped before triggered() is emitted, so a handler sees running as false and can start the
    // timer again.
    if (!repeat_) {
        timer_.stop();
        emit runningChanged();
    }
    emit triggered();
}

} // namespace tvy::ui

#include "moc_clock_timer.cpp"
