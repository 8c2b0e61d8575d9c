/*
 * Stills the text cursors by setting the application's flash time to 0 when a timer runs out, and
 * puts the saved time back on input. An application-wide event filter calls wake(), which begins
 * the countdown anew.
 */
#include "ui/timing/caret_blink_timeout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace tvy::ui {

CaretBlinkTimeout::CaretBlinkTimeout(Millis timeout, QObject* parent)
    : QObject(parent), timeout_(timeout), flashTime_(QGuiApplication::styleHints()->cursorFlashTime())
{
    if (flashTime_ <= 0)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    wake();
}

CaretBlinkTimeout::~CaretBlinkTimeout()
{
    // No filter was installed in this case, so there is nothing to undo.
    if (flashTime_ <= 0)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    if (resting_)
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::wake()
{
    // The flash time is written only on leaving rest; ordinary typing just starts the timer again.
    if (resting_) {
        resting_ = false;
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
    }
    timer_.startSingleShot(timeout_, [this] { rest(); });
}

void CaretBlinkTimeout::rest()
{
    resting_ = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

} // namespace tvy::ui

#include "moc_caret_blink_timeout.cpp"
