#pragma once

#include "platform/async/clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

// A QML timer on the program's clock (tvy::clock()), so that views' timers run on
// the fake clock in tests like every other timer of the program.
class ClockTimer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    explicit ClockTimer(QObject* parent = nullptr) : QObject(parent) {}

    int interval() const { return interval_; }
    void setInterval(int ms);
    bool repeat() const { return repeat_; }
    void setRepeat(bool r);
    bool running() const { return timer_.isActive(); }
    void setRunning(bool run);

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void restart();

signals:
    void triggered();
    void intervalChanged();
    void repeatChanged();
    void runningChanged();

private:
    void fire();

    int interval_ = 1000;
    bool repeat_ = false;
    Timer timer_;
};

} // namespace tvy::ui
