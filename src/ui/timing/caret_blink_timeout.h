#pragma once

#include "platform/async/clock.h"

#include <QObject>

namespace tvy::ui {

// Stops the text cursors' blinking after a while without input, as desktop
// toolkits do: an agent leaves the program open all day with a field focused,
// and every blink redraws the window. The cursors stay shown, just still; a
// key, a click or a field taking the focus makes them blink again.
//
// It works through the application's cursor flash time, which every Qt Quick
// text field follows as it changes (0 means "shown, not blinking"), so no
// field needs a delegate of its own. Installed once for the application;
// where the desktop does not blink cursors at all, it does nothing.
class CaretBlinkTimeout final : public QObject {
    Q_OBJECT

public:
    explicit CaretBlinkTimeout(Millis timeout = Millis{10'000}, QObject* parent = nullptr);
    ~CaretBlinkTimeout() override;

    bool resting() const { return resting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wake();
    void rest();

    Millis timeout_;
    int flashTime_ = 0;
    bool resting_ = false;
    Timer timer_;
};

} // namespace tvy::ui
