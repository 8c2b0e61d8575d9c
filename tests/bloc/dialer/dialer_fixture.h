#pragma once

// The dial pad's and the power-dialer panel's world for the views' tests: QML
// makes a DialerFixture, hands its controllers to the views and reads what they
// asked of the call engine. The power dialer talks to the fake platform's
// campaign rows; the clock is a fake one while the fixture lives.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/dialer/dialer_bloc.h")
Q_MOC_INCLUDE("bloc/power_dialer/power_dialer_bloc.h")

namespace tvy {
class DialerBloc;
class PowerDialerBloc;
} // namespace tvy

class DialerFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::DialerBloc* dialer READ dialer NOTIFY reset)
    Q_PROPERTY(tvy::PowerDialerBloc* powerDialer READ powerDialer NOTIFY reset)
public:
    explicit DialerFixture(QObject* parent = nullptr);
    ~DialerFixture() override;

    tvy::DialerBloc* dialer() const;
    tvy::PowerDialerBloc* powerDialer() const;

    // Fresh controllers; the power dialer loads the agent's flags (access
    // and numbers) unless `loadPowerDialer` is false.
    Q_INVOKABLE void start(bool loadPowerDialer = true);
    // The power dialer reads the agent's flags (as after a reconnect).
    Q_INVOKABLE void loadPowerDialer();
    // The calls in the engine's table.
    Q_INVOKABLE void setCalls(int count);
    // The tones sent so far, in order; the numbers called.
    Q_INVOKABLE QString tones() const;
    Q_INVOKABLE QStringList dialled() const;
    Q_INVOKABLE QStringList smsOpened() const;

    // A campaign row of the fake service (the last one added is the last number).
    Q_INVOKABLE void addRow(int id, const QString& number);
    Q_INVOKABLE void setTimeoutBetweenCalls(const QString& seconds);
    // The engine reports that the dialer's call ended normally.
    Q_INVOKABLE void callEnded();
    Q_INVOKABLE void advance(int ms);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();

private:
    struct World;
    std::unique_ptr<World> world_;
};
