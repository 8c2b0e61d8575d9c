/*
 * Holds the last call state and tells its listeners only about the part that changed. `update`
 * compares the new state with the held one, refreshes the two call lists and raises one signal or
 * both. The getters read the held state and answer empty or false when the part they need is
 * absent.
 */
#include "bloc/core/voip_state_view.h"

#include "bloc/core/call_list_model.h"

namespace tvy {

VoIPStateView::VoIPStateView(QObject* parent)
    : QObject(parent), calls_(new CallListModel(this)), callingCalls_(new CallListModel(this))
{
}

VoIPStateView::~VoIPStateView() = default;

void VoIPStateView::update(const VoIPState& next)
{
    if (next == state_)
        return;
    // Both differences must be taken before `state_` is overwritten. A countdown tick alone then
    // skips the call lists and raises only its own signal.
    const bool countdown =
        next.autoAnswerCallId != state_.autoAnswerCallId || next.autoAnswerProgress != state_.autoAnswerProgress;
    const bool rest = !next.didOnlyAutoAnswerFieldsChange(state_);
    state_ = next;
    if (rest) {
        const std::string active = state_.activeCall ? state_.activeCall->id : std::string();
        // The lists are brought up to date before `changed`, so its listeners never read old rows.
        calls_->update(state_.calls, active);
        callingCalls_->update(state_.callingCalls, active);
        emit changed();
    }
    if (countdown)
        emit autoAnswerChanged();
}

QVariantMap VoIPStateView::activeCall() const
{
    return state_.activeCall ? CallListModel::toMap(*state_.activeCall, true) : QVariantMap{};
}

QString VoIPStateView::awaitedNumber() const
{
    return state_.awaitedNumber ? QString::fromStdString(state_.awaitedNumber->number) : QString();
}

bool VoIPStateView::managedAutoAnswer() const
{
    const auto& m = state_.user.autoAnswerManagedSettings;
    return m && m->enabled;
}

bool VoIPStateView::wrapUpTime() const
{
    const auto& w = state_.user.wrapUpTimeSettings;
    return w && w->enabled;
}

bool VoIPStateView::powerDialerAvailable() const
{
    return state_.user.hasAccessToPowerDialer && state_.user.powerDialerEnabled;
}

} // namespace tvy

#include "moc_voip_state_view.cpp"
