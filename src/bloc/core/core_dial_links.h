#pragma once

// Phone numbers that dial links ("tel:", "callto:" and the like) and the
// "dial" requests of a second start deliver to the main window, already
// cleaned. The notification strip takes them; the program's adapter reads
// them from the process-wide link handler.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvy {

class CoreDialLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
public:
    using QObject::QObject;

    // Takes the number that waits from before the main page existed (a
    // link that started the program while signed out) and forgets it; ""
    // when none.
    Q_INVOKABLE virtual QString consumePending() = 0;
    // The number was taken care of: no later start takes it again.
    Q_INVOKABLE virtual void clearPending() = 0;
    Q_INVOKABLE virtual void showWindow() = 0;

Q_SIGNALS:
    void numberArrived(const QString& number);
};

} // namespace tvy
