/*
 * Gives QML view tests a dialer and a power-dialer controller wired to fakes, and lets the tests
 * script and inspect those fakes. All state sits in one World, which start() builds anew; the
 * reset() signal then makes QML bindings read both controllers again. Until the first start() the
 * two controller getters return null, and the calls that script or read the fakes need a World to
 * exist.
 */
#include "dialer_fixture.h"

#include "../power_dialer/power_dialer_world.h"
#include "dialer_fakes.h"

#include "bloc/dialer/dialer_bloc.h"
#include "bloc/power_dialer/power_dialer_bloc.h"

#include <QDir>

struct DialerFixture::World {
    // First: the controllers' and the views' timers run on it.
    tvy::test::ClockGuard time;
    tvy::test::FakeDialerCalls calls;
    tvy::test::FakeSmsChats sms;
    // The fakes are declared above because this initializer uses them; members are destroyed in
    // reverse order, so both outlive the controller.
    std::unique_ptr<tvy::DialerBloc> dialer = tvy::makeBloc<tvy::DialerBloc>(calls, sms);
    tvy::test::PowerDialerWorld power;
    ~World() { tvy::test::await(dialer->close()); }
};

DialerFixture::DialerFixture(QObject* parent) : QObject(parent) {}

DialerFixture::~DialerFixture() = default;

tvy::DialerBloc* DialerFixture::dialer() const { return world_ ? world_->dialer.get() : nullptr; }

tvy::PowerDialerBloc* DialerFixture::powerDialer() const { return world_ ? world_->power.bloc.get() : nullptr; }

void DialerFixture::start(bool loadPowerDialer)
{
    // The old World goes first: its destructor waits for the dialer to close, and its clock guard
    // ends before a second one is built.
    world_.reset();
    world_ = std::make_unique<World>();
    world_->power.make(loadPowerDialer);
    emit reset();
}

void DialerFixture::loadPowerDialer() { world_->power.bloc->reload(); }

void DialerFixture::setCalls(int count) { world_->calls.calls = count; }

QString DialerFixture::tones() const { return QString::fromStdString(world_->calls.tones); }

QStringList DialerFixture::dialled() const
{
    QStringList out;
    for (const auto& n : world_->calls.dialled)
        out << QString::fromStdString(n);
    return out;
}

QStringList DialerFixture::smsOpened() const
{
    QStringList out;
    for (const auto& [client, number] : world_->sms.opened)
        out << QString::fromStdString(number);
    return out;
}

void DialerFixture::addRow(int id, const QString& number)
{
    world_->power.service.addRow(id, number.toStdString(), nullptr);
}

void DialerFixture::setTimeoutBetweenCalls(const QString& seconds)
{
    world_->power.setTimeoutBetweenCalls(seconds.toStdString());
}

void DialerFixture::callEnded() { world_->power.bloc->callEnded(); }

void DialerFixture::advance(int ms) { world_->time.clock.advance(tvy::Millis(ms)); }

QString DialerFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_dialer_fixture.cpp"
