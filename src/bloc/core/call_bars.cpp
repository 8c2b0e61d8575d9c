#include "bloc/core/call_bars.h"

#include "base/helpers/transformer_helper.h"
#include "bloc/core/call_bar_rules.h"
#include "bloc/core/call_list_model.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/voip/voip_bloc.h"
#include "bloc/voip/voip_events.h"

namespace tvy {

namespace {
// Shared by every bar view of the process (see autoRoutePending).
bool gAutoRoutePending = false;
QList<CallBars*>& allBars()
{
    static QList<CallBars*> bars;
    return bars;
}
} // namespace

CoreCallControls::CoreCallControls(VoIPBloc& engine, std::function<bool()> expandCallView,
                                   std::function<QString(const QString& number)> telephonyName, QObject* parent)
    : QObject(parent), engine_(engine), expandCallView_(std::move(expandCallView)),
      telephonyName_(std::move(telephonyName))
{
    engine_.onPresentation(this, [this](const VoIPPresentationEvent& event) {
        emit errorPresented(Error(int(event.error)));
    });
}

CallBars::CallBars(QObject* parent) : QObject(parent) { allBars().append(this); }

CallBars::~CallBars() { allBars().removeOne(this); }

void CallBars::setVoipState(VoIPStateView* state)
{
    if (state_ == state)
        return;
    disconnect(stateChanged_);
    state_ = state;
    if (state_)
        stateChanged_ = connect(state_, &VoIPStateView::changed, this, [this] {
            ++revision_;
            emit revisionChanged();
        });
    ++revision_;
    emit voipStateChanged();
    emit revisionChanged();
}

bool CallBars::autoRoutePending() const { return gAutoRoutePending; }

void CallBars::setAutoRoutePending(bool pending)
{
    if (gAutoRoutePending == pending)
        return;
    gAutoRoutePending = pending;
    for (CallBars* bars : allBars())
        emit bars->autoRoutePendingChanged();
}

bool CallBars::expandCallView() const { return engine_ ? engine_->expandCallView() : expandCallView_; }

void CallBars::setExpandCallView(bool on)
{
    if (expandCallView_ == on)
        return;
    expandCallView_ = on;
    emit expandCallViewChanged();
}

void CallBars::setEngine(CoreCallControls* engine)
{
    if (engine_ == engine)
        return;
    engine_ = engine;
    emit engineChanged();
}

QVariantMap CallBars::layout(bool showActiveCallBar) const
{
    if (!state_)
        return {{QStringLiteral("activeBar"), false}, {QStringLiteral("callingBar"), false},
                {QStringLiteral("waitingBar"), false}, {QStringLiteral("singleRow"), false},
                {QStringLiteral("rowCallId"), QString()},  {QStringLiteral("height"), 0.0},
                {QStringLiteral("waitingCount"), 0}};
    const VoIPState& s = state_->state();
    const CallBarsShown shown = callBarsShown(s, showActiveCallBar);
    return {{QStringLiteral("activeBar"), shown.activeBar},
            {QStringLiteral("callingBar"), shown.callingBar},
            {QStringLiteral("waitingBar"), shown.waitingBar},
            {QStringLiteral("singleRow"), shown.singleRow},
            {QStringLiteral("rowCallId"), QString::fromStdString(shown.rowCallId.value_or(""))},
            {QStringLiteral("height"), coreWaitingCallListCallBarPreferredHeight(s, showActiveCallBar)},
            {QStringLiteral("waitingCount"), waitingCallsCount(s)}};
}

bool CallBars::autoRouteDue() const { return state_ && isAutoRouteDue(state_->state(), expandCallView()); }

const ExtendedCall* CallBars::find(const QString& id) const
{
    if (!state_)
        return nullptr;
    const VoIPState& s = state_->state();
    const std::string key = id.toStdString();
    if (const ExtendedCall* c = s.calls.find(key))
        return c;
    if (const ExtendedCall* c = s.callingCalls.find(key))
        return c;
    return s.activeCall && s.activeCall->id == key ? &*s.activeCall : nullptr;
}

QString CallBars::callingCallId() const
{
    if (!state_ || state_->state().callingCalls.empty())
        return {};
    return QString::fromStdString(state_->state().callingCalls.first()->id);
}

bool CallBars::transferAllowed() const
{
    if (!state_)
        return false;
    const VoIPState& s = state_->state();
    return s.activeCall && s.activeCall->extendedStatus == ExtendedCallStatuses::progress && s.callingCalls.empty();
}

QStringList CallBars::callIds() const
{
    QStringList ids;
    if (state_)
        for (const auto& [id, c] : state_->state().calls)
            ids << QString::fromStdString(id);
    return ids;
}

QVariantMap CallBars::call(const QString& id) const
{
    const ExtendedCall* c = find(id);
    if (!c)
        return {};
    return CallListModel::toMap(*c, state_->state().activeCall && state_->state().activeCall->id == c->id);
}

CallBars::RowPhase CallBars::rowPhase(const QString& id) const { return RowPhase(int(callRowPhase(find(id)))); }

bool CallBars::held(const QString& id) const
{
    const ExtendedCall* c = find(id);
    return c && isCallHeld(*c);
}

QString CallBars::callName(const QString& id, Place place) const
{
    const ExtendedCall* c = find(id);
    if (!c)
        return {};
    const QString number = QString::fromStdString(c->number);
    const QString stored = engine_ ? engine_->telephonyName(number) : number;
    const CallBarPlace where = place == Place::ActiveBar    ? CallBarPlace::Active
                               : place == Place::CallingBar ? CallBarPlace::Calling
                                                            : CallBarPlace::Row;
    return callBarName(*c, where, stored);
}

QString CallBars::durationText(const QString& id, bool compact) const
{
    const ExtendedCall* c = find(id);
    const int seconds = c ? c->durationSeconds() : 0;
    return compact ? TransformerHelper::compactDurationTransformer(seconds)
                   : TransformerHelper::prettyDurationTransformer(seconds);
}

QString CallBars::prettyNumber(const QString& number) const
{
    return TransformerHelper::prettyDirectionTransformer(number);
}

template <class E>
void CallBars::send(E event, const char* name, const QString& id, bool flag)
{
    emit sent(QString::fromLatin1(name), id, flag);
    if (engine_)
        engine_->engine().add(std::move(event));
}

void CallBars::accept(const QString& id)
{
    AcceptCallControlVoIPEvent e;
    e.id = id.toStdString();
    e.userInitiated = true;
    send(std::move(e), "AcceptCallControlVoIPEvent", id, true);
}

void CallBars::decline(const QString& id)
{
    DeclineCallControlVoIPEvent e;
    e.id = id.toStdString();
    e.userInitiated = true;
    send(std::move(e), "DeclineCallControlVoIPEvent", id, true);
}

void CallBars::end(const QString& id)
{
    EndCallControlVoIPEvent e;
    e.id = id.toStdString();
    e.fromPlatformScreen = false;
    send(std::move(e), "EndCallControlVoIPEvent", id, false);
}

void CallBars::hangUpRow(const QString& id)
{
    const ExtendedCall* c = find(id);
    if (c && c->extendedType == ExtendedCallTypes::incoming)
        decline(id);
    else
        end(id);
}

void CallBars::makeActive(const QString& id)
{
    ChangeActiveControlVoipEvent e;
    e.id = id.toStdString();
    e.unHoldActiveCall = true;
    send(std::move(e), "ChangeActiveControlVoipEvent", id, true);
}

void CallBars::transfer(const QString& heldId)
{
    AttendedTransferTheNumberVoipEvent e;
    e.id = heldId.toStdString();
    send(std::move(e), "AttendedTransferTheNumberVoipEvent", heldId, false);
}

void CallBars::autoRouteOpened()
{
    AutoRouteToCallViewEvent e;
    e.isAutoRouteToCallView = false;
    send(std::move(e), "AutoRouteToCallViewEvent", QString(), false);
}

} // namespace tvy

#include "moc_call_bars.cpp"
