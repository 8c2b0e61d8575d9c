#include "call_screen_fixture.h"

#include "bloc/call/audio_stats_overlay.h"
#include "bloc/call_card/call_card_bloc.h"
#include "bloc/call/call_screen.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/dialer/dialer_bloc.h"
#include "../call_card/call_card_fakes.h"
#include "call_screen_events.h"
#include "../dialer/dialer_fakes.h"
#include "models/calls/call_session.h"
#include "base/broadcast.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>

namespace tvy {
namespace {

// A session whose hold the test sets.
class HeldSession final : public calls::CallSession {
public:
    bool held = false;
    std::string id() const override { return "s"; }
    calls::Direction direction() const override { return calls::Direction::Incoming; }
    calls::CallState state() const override { return calls::CallState::Confirmed; }
    bool isEstablished() const override { return true; }
    bool isEnded() const override { return false; }
    std::vector<std::string> requestHeaderValues(std::string_view) const override { return {}; }
    std::string callId() const override { return "s"; }
    std::string localTag() const override { return "l"; }
    std::string remoteTag() const override { return "r"; }
    calls::CallParty remoteIdentity() const override { return {}; }
    void answer(const calls::AnswerOptions&) override {}
    void terminate(int, const std::string&) override {}
    bool hold(std::function<void()>) override { return false; }
    bool unhold(std::function<void()>) override { return false; }
    calls::HoldState isOnHold() const override { return {held, false}; }
    void mute(bool) override {}
    void unmute(bool) override {}
    bool isMuted() const override { return false; }
    std::shared_ptr<calls::ReferSubscriber> refer(const std::string&, const calls::ReferOptions&) override
    {
        return {};
    }
    bool sendDtmf(const std::string&, calls::DtmfMode) override { return false; }
    bool setInboundAudioEnabled(bool) override { return false; }
    bool restartOutboundAudio() override { return false; }
    std::optional<std::string> whyOfferIsUnanswerable() const override { return std::nullopt; }
};

std::optional<std::string> textOf(const QVariantMap& m, const char* key)
{
    if (!m.contains(key))
        return std::nullopt;
    return m.value(key).toString().toStdString();
}

} // namespace

struct CallScreenFixture::Parts {
    VoIPStateView view;
    VoIPState state;
    QStringList events;
    std::unique_ptr<CallScreen> screen;
    test::ScriptedCallCards cards;
    CallCardFactory factory{cards, nullptr};
    Broadcast<AudioStats> stats;
    Broadcast<IcePairStats> pairs;
    AudioStatsOverlayModel audioStats{stats, pairs, [] { return AudioSwitches{true, true, false}; }};
    test::FakeDialerCalls dialerCalls;
    test::FakeSmsChats sms;
    std::unique_ptr<DialerBloc> dialer;
    FakeCore core;
    std::shared_ptr<HeldSession> session = std::make_shared<HeldSession>();
};

CallScreenFixture::CallScreenFixture(QObject* parent) : QObject(parent), parts_(std::make_unique<Parts>())
{
    engineOpener_.setObjectName("engine");
    parts_->screen = std::make_unique<CallScreen>(parts_->view, [this](const CallScreenEvent& e) {
        parts_->events << QString::fromStdString(test::describe(e));
        emit eventsChanged();
    });
    parts_->screen->setSmsOpener([this](const std::string& clientId, const std::string& number) {
        parts_->events << QStringLiteral("Sms(%1,%2)").arg(QString::fromStdString(clientId), QString::fromStdString(number));
        emit eventsChanged();
    });
    parts_->dialer = makeBloc<DialerBloc>(parts_->dialerCalls, parts_->sms);
    parts_->dialerCalls.calls = 1;
    push();
}

CallScreenFixture::~CallScreenFixture()
{
    parts_->dialer->close();
}

CallScreen* CallScreenFixture::screen() const { return parts_->screen.get(); }
AudioStatsOverlayModel* CallScreenFixture::audioStats() const { return &parts_->audioStats; }
CallCardFactory* CallScreenFixture::callCards() const { return &parts_->factory; }
DialerBloc* CallScreenFixture::dialer() const { return parts_->dialer.get(); }
FakeCore* CallScreenFixture::core() const { return &parts_->core; }
VoIPStateView* CallScreenFixture::voipState() const { return &parts_->view; }
QStringList CallScreenFixture::events() const { return parts_->events; }

QStringList CallScreenFixture::dialled() const
{
    QStringList out;
    for (const auto& n : parts_->dialerCalls.dialled)
        out << QString::fromStdString(n);
    return out;
}

QString CallScreenFixture::tones() const { return QString::fromStdString(parts_->dialerCalls.tones); }

QStringList CallScreenFixture::cardCalls() const
{
    QStringList out;
    for (const auto& c : parts_->cards.calls)
        out << QString::fromStdString(c.what + " " + c.argument).trimmed();
    return out;
}

int CallScreenFixture::statsListeners() const { return int(parts_->stats.subscriberCount()); }

void CallScreenFixture::setCall(const QVariantMap& m)
{
    static const QStringList statuses{"init", "connecting", "progress", "busy", "declined", "ended"};
    static const QStringList types{"incoming", "outgoing", "powerDialer", "listenIn"};
    ExtendedCall c;
    c.id = m.value("id", "c1").toString().toStdString();
    c.extendedStatus = ExtendedCallStatuses(std::max<qsizetype>(0, statuses.indexOf(m.value("status", "progress").toString())));
    c.extendedType = ExtendedCallTypes(std::max<qsizetype>(0, types.indexOf(m.value("type", "incoming").toString())));
    c.number = m.value("number", "+380445551234").toString().toStdString();
    c.from = m.value("from").toString().toStdString();
    c.to = m.value("to").toString().toStdString();
    c.reportsUniqueId = textOf(m, "reportsUniqueId");
    c.clientId = textOf(m, "clientId");
    c.clientName = textOf(m, "clientName");
    c.forwardingScheme = textOf(m, "forwardingScheme");
    if (m.contains("contactId"))
        c.contactId = m.value("contactId").toLongLong();
    c.isNativeMuted = m.value("muted").toBool();
    c.isAutocallback = m.value("autocallback").toBool();
    if (m.contains("crmName")) {
        CRMCallData crm;
        crm.firstName = m.value("crmName").toString().toStdString();
        c.crmCallData = crm;
    }
    parts_->session->held = m.value("held").toBool();
    c.call = parts_->session;
    c.callStart = QDateTime::currentMSecsSinceEpoch();
    parts_->state.calls = CallMap();
    parts_->state.callingCalls = CallMap();
    parts_->state.calls.put(c);
    parts_->state.activeCall = c;
    // A change of the hold alone is seen at the next tick.
    ++parts_->state.activeCallsSessionTime;
    push();
}

void CallScreenFixture::addRingingCall(const QVariantMap& m)
{
    ExtendedCall c;
    c.id = m.value("id", "c2").toString().toStdString();
    c.extendedStatus = ExtendedCallStatuses::connecting;
    c.extendedType = ExtendedCallTypes::incoming;
    c.number = m.value("number", "+380501112233").toString().toStdString();
    c.clientName = textOf(m, "clientName");
    c.callStart = QDateTime::currentMSecsSinceEpoch();
    parts_->state.calls.put(c);
    parts_->state.callingCalls.put(c);
    push();
}

void CallScreenFixture::clearCall()
{
    parts_->state.callingCalls = CallMap();
    parts_->state.calls = CallMap();
    parts_->state.activeCall.reset();
    push();
}

void CallScreenFixture::setUser(const QVariantMap& u)
{
    parts_->state.user.campaignsHasNumbersForPowerDialer = u.value("campaigns").toBool();
    parts_->state.user.hasAccessToPowerDialer = u.value("powerDialerAccess").toBool();
    parts_->state.user.crmIntegrationExists = u.value("crm").toBool();
    parts_->state.user.host = u.value("host", "demo").toString().toStdString();
    push();
}

void CallScreenFixture::setCloseCallView(bool close)
{
    parts_->state.isCloseCallView = close;
    push();
}

void CallScreenFixture::setAutoAnswer(const QString& callId, double progress)
{
    parts_->state.autoAnswerCallId = callId.isEmpty() ? std::nullopt : std::optional(callId.toStdString());
    parts_->state.autoAnswerProgress = progress;
    push();
}

void CallScreenFixture::clearEvents()
{
    parts_->events.clear();
    parts_->dialerCalls.dialled.clear();
    parts_->dialerCalls.tones.clear();
    emit eventsChanged();
}

void CallScreenFixture::holdCards(bool hold) { parts_->cards.hold = hold; }

void CallScreenFixture::releaseCards()
{
    parts_->cards.release();
    emit eventsChanged();
}

void CallScreenFixture::failNextCardSave(const QString& message) { parts_->cards.failNextSave = message.toStdString(); }
void CallScreenFixture::failNextCardLoad() { parts_->cards.failNextLoad = true; }

void CallScreenFixture::pollStats(const QString& callId, int packetsReceived, double micLevel)
{
    AudioStats s;
    s.callId = callId.toStdString();
    s.packetsReceived = packetsReceived;
    s.localAudioLevel = micLevel;
    parts_->stats.add(s);
    emit eventsChanged();
}

QString CallScreenFixture::clipboard() const { return QGuiApplication::clipboard()->text(); }

QString CallScreenFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

void CallScreenFixture::push()
{
    parts_->view.update(parts_->state);
    emit eventsChanged();
}

} // namespace tvy

#include "moc_call_screen_fixture.cpp"
