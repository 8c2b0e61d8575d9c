/*
 * Presents the engine's active call to the call screen and turns its buttons into engine events.
 * The call getters go back to the state view through call(), so they need no syncing and fall back
 * to an empty or default value when there is no call. The call control actions put the active
 * call's id into an event and pass it to the port through add(). They change nothing here
 * themselves: the screen moves on when the state view signals a change, which the constructor
 * relays, and the view reads the getters again.
 */
#include "bloc/call/call_screen.h"

#include "base/app_logs.h"
#include "base/helpers/str_helper.h"
#include "base/helpers/transformer_helper.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/vistrel_info_crm/vistrel_info_crm_state.h"
#include "extensions/call_abstract_display.h"
#include "models/calls/call_session.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tvy {
namespace {

// A missing value and an empty one both come out as "", so callers cannot tell them apart.
QString text(const std::optional<std::string>& s) { return QString::fromStdString(s.value_or("")); }

// Parties of 5 characters or fewer (internal lines) are not shown.
QString shownParty(const std::string& party)
{
    // The length is taken from the raw party, so a plus sign counts: "+1234" is hidden, "+12345"
    // is shown.
    const QString q = QString::fromStdString(party);
    return q.size() > 5 ? TransformerHelper::prettyDirectionTransformer(q) : QString();
}

} // namespace

std::optional<std::string> categoryCallIdOf(const std::optional<ExtendedCall>& call)
{
    if (!call || !call->isNotSpyType() || call->extendedStatus != ExtendedCallStatuses::progress)
        return std::nullopt;
    // An empty id counts as unknown, so a returned id is never an empty string.
    if (call->reportsUniqueId && call->reportsUniqueId->empty())
        return std::nullopt;
    return call->reportsUniqueId;
}

QString clientIdForNumber(const QString& number, const QString& clientId)
{
    // The length is taken after clearing, unlike in shownParty: "12-345" has six characters but
    // clears to the five of "12345", so it gets no client id.
    return TransformerHelper::clearedPhoneNumber(number).size() > 5 ? clientId : QString();
}

// The state view is held by reference and must outlive this object. The port may be empty.
CallScreen::CallScreen(VoIPStateView& voip, Port port, QObject* parent)
    : QObject(parent), voip_(voip), port_(std::move(port))
{
    connect(&voip_, &VoIPStateView::changed, this, &CallScreen::changed);
    connect(&voip_, &VoIPStateView::autoAnswerChanged, this, &CallScreen::autoAnswerChanged);
    // A new call may be the one the countdown answers.
    connect(&voip_, &VoIPStateView::changed, this, &CallScreen::autoAnswerChanged);
}

const ExtendedCall* CallScreen::call() const
{
    // The pointer leads into the engine's current state and is good only until that state is
    // replaced. Fetch it anew for each use and do not store it.
    const auto& active = voip_.state().activeCall;
    return active ? &*active : nullptr;
}

bool CallScreen::hasActiveCall() const { return call() != nullptr; }
QString CallScreen::callId() const { return call() ? QString::fromStdString(call()->id) : QString(); }

CallScreen::Status CallScreen::status() const
{
    // The cast needs ExtendedCallStatuses to keep the order of Status after None: an engine value
    // of 2 becomes 3, Progress. Change both enums together.
    return call() ? Status(int(call()->extendedStatus) + 1) : Status::None;
}

CallScreen::Kind CallScreen::kind() const
{
    // Cast without a shift, so the two enums must match value for value. The fallback also makes
    // listenIn() false when there is no call.
    return call() ? Kind(int(call()->extendedType)) : Kind::Outgoing;
}

QString CallScreen::name() const
{
    const ExtendedCall* c = call();
    if (!c)
        return {};
    const QString number = QString::fromStdString(c->number);
    return callPartyName(text(c->clientName), c->crmCallData ? text(c->crmCallData->getClientName()) : QString(),
                         number, number);
}

QString CallScreen::number() const { return call() ? QString::fromStdString(call()->number) : QString(); }

QString CallScreen::organizations() const
{
    const ExtendedCall* c = call();
    if (!c)
        return {};
    // An empty CRM list does not hide the call's own organizations; it falls through to them.
    if (c->crmCallData && !c->crmCallData->organizations.empty())
        return QString::fromStdString(c->crmCallData->getOrganizationsNames());
    return text(c->organizations);
}

QString CallScreen::statusText() const
{
    const ExtendedCall* c = call();
    return c ? StrHelper::getExtendedStatusText(QString::fromLatin1(toString(c->extendedStatus))) : QString();
}

QString CallScreen::durationText() const
{
    const ExtendedCall* c = call();
    if (!c)
        return {};
    // The seconds are taken at the moment of reading, so the shown text advances only when changed
    // makes the view read it again.
    return StrHelper::getDurationText(CallDurationView{QString::fromLatin1(toString(c->extendedStatus)),
                                                       c->durationSeconds()});
}

bool CallScreen::hasTo() const { return call() && !call()->to.empty(); }
QString CallScreen::fromShown() const { return call() ? shownParty(call()->from) : QString(); }
QString CallScreen::toShown() const { return call() ? shownParty(call()->to) : QString(); }
QString CallScreen::host() const { return QString::fromStdString(voip_.state().user.host); }
QString CallScreen::forwardingScheme() const { return call() ? text(call()->forwardingScheme) : QString(); }

bool CallScreen::held() const
{
    // A call without a session counts as not held, and only the local side of the hold matters.
    const ExtendedCall* c = call();
    return c && c->call && c->call->isOnHold().local;
}

bool CallScreen::muted() const { return call() && call()->isMuted(); }
QVariant CallScreen::crmCallData() const
{
    const ExtendedCall* c = call();
    return c && c->crmCallData ? QVariant::fromValue(*c->crmCallData) : QVariant();
}

bool CallScreen::autocallback() const { return call() && call()->isAutocallback; }
bool CallScreen::hasContact() const { return call() && call()->contactId.has_value(); }
QString CallScreen::contactId() const
{
    return hasContact() ? QString::number(*call()->contactId) : QString();
}
QString CallScreen::clientId() const { return call() ? text(call()->clientId) : QString(); }
QString CallScreen::smsClientId() const { return clientIdForNumber(number(), clientId()); }

QString CallScreen::categoryCallId() const
{
    return QString::fromStdString(categoryCallIdOf(voip_.state().activeCall).value_or(""));
}

bool CallScreen::powerDialerHeader() const
{
    const User& user = voip_.state().user;
    // listenIn() is false without a call, so call() has to be checked separately to keep the
    // header off an idle screen.
    return user.campaignsHasNumbersForPowerDialer && user.hasAccessToPowerDialer && call() && !listenIn();
}

bool CallScreen::crmIntegration() const { return voip_.state().user.crmIntegrationExists; }
QString CallScreen::projectId() const { return QString::number(voip_.state().user.id); }
bool CallScreen::closeRequested() const { return voip_.state().isCloseCallView; }

QVariant CallScreen::autoAnswerProgress() const
{
    const VoIPState& s = voip_.state();
    // The wait may belong to another call. With no auto-answer pending the id is empty and never
    // equals this call's id.
    if (!call() || s.autoAnswerCallId != std::optional<std::string>(call()->id))
        return {};
    return s.autoAnswerProgress;
}

void CallScreen::add(const CallScreenEvent& event)
{
    if (port_)
        port_(event);
}

void CallScreen::pickUp()
{
    if (const ExtendedCall* c = call())
        add(AcceptCallControlVoIPEvent{{{}, c->id}, true});
}

void CallScreen::hangUp()
{
    const ExtendedCall* c = call();
    if (!c)
        return;
    // Only an incoming call rings here: an outgoing one that is still connecting takes the end
    // branch below.
    const bool ringingIn = c->extendedType == ExtendedCallTypes::incoming &&
                           c->extendedStatus == ExtendedCallStatuses::connecting;
    // A declined call leaves the table at once; an ended one when its
    // session ends.
    if (c->extendedStatus == ExtendedCallStatuses::init || ringingIn)
        add(DeclineCallControlVoIPEvent{{{}, c->id}, true});
    else
        add(EndCallControlVoIPEvent{{{}, c->id}, false});
}

void CallScreen::mute()
{
    if (const ExtendedCall* c = call()) {
        // Sent without checking whether the call is held.
        add(UnholdCallControlVoipEvent{{{}, c->id}});
        add(MuteCallControlVoipEvent{{{}, c->id}, false});
    }
}

void CallScreen::unmute()
{
    if (const ExtendedCall* c = call())
        add(UnmuteCallControlVoipEvent{{{}, c->id}, false});
}

void CallScreen::pause()
{
    if (const ExtendedCall* c = call()) {
        add(UnmuteCallControlVoipEvent{{{}, c->id}, false});
        add(HoldCallControlVoipEvent{{{}, c->id}});
    }
}

void CallScreen::play()
{
    // Only the hold is lifted: a mute that pause() removed does not come back.
    if (const ExtendedCall* c = call())
        add(UnholdCallControlVoipEvent{{{}, c->id}});
}

void CallScreen::transfer(const QString& number)
{
    // Only the outer spaces go: " 101 " is sent as "101", and a blank entry sends nothing.
    const QString cleared = number.trimmed();
    if (cleared.isEmpty())
        return;
    add(BlindTransferVoipEvent{{}, cleared.toStdString(), false});
}

void CallScreen::sendTones(const QString& tones)
{
    if (!tones.isEmpty())
        add(SendDTMFVoipEvent{{}, tones.toStdString()});
}

void CallScreen::cancelClose() { add(CloseCallViewVoIPEvent{{}, false}); }

QString CallScreen::copyNumber()
{
    const QString cleared = TransformerHelper::clearedPhoneNumber(number());
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(cleared);
    log.d(this, "copyNumber");
    return cleared;
}

void CallScreen::openSms()
{
    if (!call() || !smsOpener_)
        return;
    // For a short number the client id passed is "", while the number itself is still handed over.
    smsOpener_(smsClientId().toStdString(), TransformerHelper::clearedPhoneNumber(number()).toStdString());
}

} // namespace tvy

#include "moc_call_screen.cpp"
