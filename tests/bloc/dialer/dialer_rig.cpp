/*
 * Puts a dialer and a power-dialer controller over fakes at the disposal of QML tests, which drive
 * the views and then read back the tones, dialled numbers and opened SMS chats. One World holds
 * the clock, the fakes and the controllers, and start() replaces it as a whole, so nothing
 * recorded earlier carries over. Call start() before scripting or reading the fakes.
 */
#include "dialer_rig.h"

#include "../power_dialer/power_dialer_world.h"
#include "dialer_fakes.h"

#include "bloc/dialer/dialer_bloc.h"
#include "bloc/power_dialer/power_dialer_bloc.h"

#include <QDir>

struct DialerRig::World {
    // First: the controllers' and the views' timers run on it.
    tvy::test::ClockGuard time;
    tvy::test::FakeDialerCalls calls;
    tvy::test::FakeSmsChats sms;
    std::unique_ptr<tvy::DialerBloc> dialer = tvy::makeBloc<tvy::DialerBloc>(calls, sms);
    tvy::test::PowerDialerWorld power;
    // This body runs before the members are destroyed, so the dialer closes while the clock, the
    // fakes and the power dialer still exist.
    ~World() { tvy::test::await(dialer->close()); }
};

DialerRig::DialerRig(QObject* parent) : QObject(parent) {}

DialerRig::~DialerRig() = default;

tvy::DialerBloc* DialerRig::dialer() const { return world_ ? world_->dialer.get() : nullptr; }

tvy::PowerDialerBloc* DialerRig::powerDialer() const { return world_ ? world_->power.bloc.get() : nullptr; }

void DialerRig::start(bool loadPowerDialer)
{
    world_.reset();
    world_ = std::make_unique<World>();
    world_->power.make(loadPowerDialer);
    // Sent last, so bindings that read the two controllers again find the finished World.
    emit reset();
}

void DialerRig::loadPowerDialer() { world_->power.bloc->reload(); }

void DialerRig::setCalls(int count) { world_->calls.calls = count; }

QString DialerRig::tones() const { return QString::fromStdString(world_->calls.tones); }

QStringList DialerRig::dialled() const
{
    QStringList out;
    for (const auto& n : world_->calls.dialled)
        out << QString::fromStdString(n);
    return out;
}

QStringList DialerRig::smsOpened() const
{
    QStringList out;
    for (const auto& [client, number] : world_->sms.opened)
        out << QString::fromStdString(number);
    return out;
}

void DialerRig::addRow(int id, const QString& number)
{
    world_->power.service.addRow(id, number.toStdString(), nullptr);
}

void DialerRig::setTimeoutBetweenCalls(const QString& seconds)
{
    world_->power.setTimeoutBetweenCalls(seconds.toStdString());
}

void DialerRig::callEnded() { world_->power.bloc->callEnded(); }

void DialerRig::advance(int ms) { world_->time.clock.advance(tvy::Millis(ms)); }

QString DialerRig::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_dialer_rig.cpp"
