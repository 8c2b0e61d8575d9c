/*
 * Feeds the call bars of the views from the engine's state and sends the agent's actions back as
 * engine events. Every state change runs `refresh`, which fills four list models and then compares
 * the derived values with the last ones before it signals. Actions do not touch the models: they
 * go through `send` to the engine, and their effect comes back as a new state. The pending
 * auto-route mark is shared by all `CallBars` objects of the process, which is why they register
 * in one list.
 */
#include "bloc/core/call_bars.h"

#include "base/helpers/transformer_helper.h"
#include "bloc/core/call_list_model.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/voip/voip_bloc.h"
#include "bloc/voip/voip_events.h"

namespace tvy {

namespace {
// Shared by every bar view of the process (see autoRoutePending).
bool gAutoRoutePending = false;
// Holds plain pointers and owns none: the constructor adds each object and the destructor must
// take it out, or the next change of the mark would signal a dead one.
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
        // The error crosses over by its number, so `Error` has to keep the same values as the
        // engine's error type.
        emit errorPresented(Error(int(event.error)));
    });
}

CallBars::CallBars(QObject* parent)
    : QObject(parent), activeCall_(new CallListModel(this)), callingCall_(new CallListModel(this)),
      rowCall_(new CallListModel(this)), calls_(new CallListModel(this))
{
    allBars().append(this);
}

CallBars::~CallBars() { allBars().removeOne(this); }

void CallBars::setVoipState(VoIPStateView* state)
{
    if (state_ == state)
        return;
    // The old view is cut off first; otherwise its changes would go on refreshing the bars from
    // the new one.
    disconnect(stateChanged_);
    state_ = state;
    if (state_)
        stateChanged_ = connect(state_, &VoIPStateView::changed, this, [this] {
            // The models are brought up to date before the signal, so its listeners read the new
            // calls.
            refresh();
            emit callsChanged();
        });
    // With a null state this empties the models and sets the height to 0.
    refresh();
    emit voipStateChanged();
    emit callsChanged();
}

bool CallBars::autoRoutePending() const { return gAutoRoutePending; }

void CallBars::setAutoRoutePending(bool pending)
{
    if (gAutoRoutePending == pending)
        return;
    // Set before the first signal goes out, so each listener reads the new value whichever object
    // told it.
    gAutoRoutePending = pending;
    for (CallBars* bars : allBars())
        emit bars->autoRoutePendingChanged();
}

// An engine's answer takes precedence; the value set on this object counts only while there is no
// engine.
bool CallBars::expandCallView() const { return engine_ ? engine_->expandCallView() : expandCallView_; }

void CallBars::setExpandCallView(bool on)
{
    if (expandCallView_ == on)
        return;
    expandCallView_ = on;
    emit expandCallViewChanged();
}

void CallBars::setShowActiveCallBar(bool on)
{
    if (showActiveCallBar_ == on)
        return;
    showActiveCallBar_ = on;
    refresh();
    emit showActiveCallBarChanged();
}

void CallBars::setEngine(CoreCallControls* engine)
{
    if (engine_ == engine)
        return;
    engine_ = engine;
    refresh(); // the names fall back on the engine's telephony data
    emit engineChanged();
}

// Works out everything the bars show. Without a state view it runs on an empty state, so the same
// path clears the bars. The models are updated on each run, but `shownChanged` goes out only when
// the bars, height, waiting count or transfer permission differ.
void CallBars::refresh()
{
    static const VoIPState none;
    const VoIPState& s = state_ ? state_->state() : none;
    const std::string activeId = s.activeCall ? s.activeCall->id : std::string();
    // Gives a naming function for one place. `place` is captured by value because the returned
    // function outlives this call. Without an engine the number stands in for the telephony name.
    const auto namer = [this](CallBarPlace place) {
        return [this, place](const ExtendedCall& c) {
            const QString number = QString::fromStdString(c.number);
            return callBarName(c, place, engine_ ? engine_->telephonyName(number) : number);
        };
    };
    // The one call a bar lists while it shows.
    const auto single = [&](CallListModel* model, bool shown, const std::string& id, CallBarPlace place) {
        // Stays empty when the bar is hidden or the id is not found, and updating with it clears
        // the model.
        CallMap listed;
        if (shown && !id.empty())
            if (const ExtendedCall* c = find(QString::fromStdString(id)))
                listed.put(*c);
        model->update(listed, activeId, namer(place));
    };

    const CallBarsShown shown = state_ ? callBarsShown(s, showActiveCallBar_) : CallBarsShown{};
    single(activeCall_, shown.activeBar, activeId, CallBarPlace::Active);
    single(callingCall_, shown.callingBar, s.callingCalls.empty() ? std::string() : s.callingCalls.first()->id,
           CallBarPlace::Calling);
    single(rowCall_, shown.singleRow, shown.rowCallId.value_or(""), CallBarPlace::Row);
    // Takes the calls whether or not a bar lists them.
    calls_->update(s.calls, activeId, namer(CallBarPlace::Row));

    const double height = state_ ? coreWaitingCallListCallBarPreferredHeight(s, showActiveCallBar_) : 0.0;
    const int waiting = state_ ? waitingCallsCount(s) : 0;
    // A transfer needs a call in conversation and nothing ringing or being placed.
    const bool transfer = s.activeCall && s.activeCall->extendedStatus == ExtendedCallStatuses::progress &&
                          s.callingCalls.empty();
    // Comes after the model updates on purpose: a changed client name alone leaves these four
    // values equal, yet the rows must show it.
    if (shown == shown_ && height == height_ && waiting == waitingCount_ && transfer == transferAllowed_)
        return;
    shown_ = shown;
    height_ = height;
    waitingCount_ = waiting;
    transferAllowed_ = transfer;
    emit shownChanged();
}

bool CallBars::autoRouteDue() const { return state_ && isAutoRouteDue(state_->state(), expandCallView()); }

// Looks through both call maps and then at the active call, which may be in neither. The pointer
// leads into the current state, so use it at once and don't keep it; null means no state or no
// such call.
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

QString CallBars::durationText(int seconds, bool compact) const
{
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
    // Announced even without an engine, in which case the event itself goes nowhere. `flag`
    // repeats the event's yes/no field where it has one.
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
    // The direction decides, not the phase: an incoming call is declined, while an outgoing one,
    // or an id that is no longer found, goes to `end`.
    if (c && c->extendedType == ExtendedCallTypes::incoming)
        decline(id);
    else
        end(id);
}

void CallBars::makeActive(const QString& id)
{
    ChangeActiveControlVoipEvent e;
    e.id = id.toStdString();
    // Sent as true so that the switch also asks for the call to be taken off hold.
    e.unHoldActiveCall = true;
    send(std::move(e), "ChangeActiveControlVoipEvent", id, true);
}

void CallBars::transfer(const QString& heldId)
{
    AttendedTransferTheNumberVoipEvent e;
    // Names the held call only; the event carries no id for the active one.
    e.id = heldId.toStdString();
    send(std::move(e), "AttendedTransferTheNumberVoipEvent", heldId, false);
}

void CallBars::autoRouteOpened()
{
    AutoRouteToCallViewEvent e;
    // Lowers the request that `autoRouteDue` tests. If it stayed up, the call screen would remain
    // due for as long as the active call qualifies.
    e.isAutoRouteToCallView = false;
    send(std::move(e), "AutoRouteToCallViewEvent", QString(), false);
}

} // namespace tvy

#include "moc_call_bars.cpp"
