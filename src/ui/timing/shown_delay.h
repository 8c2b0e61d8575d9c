#pragma once

#include "platform/async/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace tvy::ui {

// Turns a boolean property of an object true some time after it asks, for any
// number of objects with a single timer on the program's clock. A list makes
// and drops rows by the dozen while it scrolls; a timer of each row's own
// (a QTimer, registered with the event loop) costs more than the row's texts.
// An object gone before its time is skipped.
class ShownDelay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShownDelay(QObject* parent = nullptr) : QObject(parent) {}

    // Sets `target`'s `property` to true `ms` milliseconds from now.
    Q_INVOKABLE void raise(QObject* target, const QString& property, int ms);

    std::size_t pending() const { return waiting_.size(); }

private:
    struct Waiting {
        QPointer<QObject> target;
        QByteArray property;
    };
    void fire();
    void schedule();

    std::multimap<SteadyTime, Waiting> waiting_;
    SteadyTime scheduledFor_{};
    Timer timer_;
};

} // namespace tvy::ui
