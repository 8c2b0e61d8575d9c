/*
 * Drives one panel's view of who a caller is by turning requests and pushed data into a single
 * state that the property getters read. A request event either shows pushed data or starts a
 * lookup that also fills the number's telephony data; a newer request drops the wait for that
 * lookup, not its work. number_ follows the request being handled and asked_ the number the panel
 * last wanted, so the two can differ for a while. Data the call itself carries lies beside the
 * state and stands in only for a poor answer.
 */
#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc.h"

#include "base/api_exception.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "base/helpers/uri_helper.h"
#include "platform/async/cancelable_operation.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"

#include <QVariantMap>

namespace tvy {

namespace {

using State = VistrelInfoCRMState;

std::optional<std::string> idOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}


// Looks the number up and leaves what it found in the number's telephony
// data. Runs to its end even when the panel stops waiting for it (a newer
// request, the panel closed): the telephony data still learns the answer.
Task<CRMCallData> lookUpAndRemember(VistrelInfoRepository& vistrelInfo, TelephonyDataStoreRepository& telephony,
                                    std::string number, VistrelInfoRepository::CallerIds ids)
{
    // number and ids are held by value in the coroutine's frame, as this may still run after the
    // handler that started it has ended; the two repositories are references and must outlive it.
    CRMCallData answer = co_await vistrelInfo.getCallerDataFromCRM(number, std::move(ids));
    const QString key = q(number);
    // Read only after the wait, so changes made to the entry meanwhile are kept; just the name,
    // the organizations and the contact id are replaced.
    const TelephonyData entry = telephony.getTelephonyData(key);
    TelephonyData found = entry;
    found.name = q(answer.getClientName().value_or(std::string()));
    found.organizations = q(answer.getOrganizationsNames());
    found.contactId = answer.id;
    telephony.setTelephonyData(key, found);
    co_return answer;
}

// The cache's entry for the number when the panel starts from the cache.
State initialState(const VistrelInfoRepository& vistrelInfo, const std::string& number, bool useCachedData)
{
    if (useCachedData) {
        if (auto cached = vistrelInfo.cachedCallerData(number))
            return VistrelInfoCRMLoadedState{{}, number, std::move(*cached), false};
    }
    return VistrelInfoCRMEmptyState{};
}

} // namespace

VistrelInfoCRMBloc::VistrelInfoCRMBloc(const QString& number, VistrelInfoRepository& vistrelInfo,
                                       TelephonyDataStoreRepository& telephony, UserRepository& users,
                                       EventsListenerRegistrar& events, bool useCachedData, QObject* parent)
    : AbstractEventsBloc(events, initialState(vistrelInfo, number.toStdString(), useCachedData), parent),
      vistrelInfo_(vistrelInfo), telephony_(telephony), number_(number.toStdString()), asked_(number)
{
    // A newer request ends the handling of the older one, so an outdated answer cannot replace a
    // newer state.
    on<VistrelInfoCRMRequestEvent>(&VistrelInfoCRMBloc::_requestVistrelInfoCRMEvent, restartable());
    on<VistrelInfoCRMShowErrorMessageEvent>(&VistrelInfoCRMBloc::_showMessageErrorEvent);
    // A copy taken once: onContactsSyncedMiniCrm() judges by the user as it was when the panel was
    // made.
    user_ = users.getUser();
}

VistrelInfoCRMBloc::~VistrelInfoCRMBloc() = default;

const VistrelInfoCRMLoadedState* VistrelInfoCRMBloc::loaded() const
{
    return std::get_if<VistrelInfoCRMLoadedState>(&state());
}

bool VistrelInfoCRMBloc::isLoadedOf(const std::string& number) const
{
    const auto* l = loaded();
    return l && l->number == number;
}

// ---- Handlers ---------------------------------------------------------------

Task<void> VistrelInfoCRMBloc::_requestVistrelInfoCRMEvent(const VistrelInfoCRMRequestEvent& event,
                                                           Emitter<State>& emitter)
{
    log.d(this, "_requestVistrelInfoCRMEvent " + event.number);
    // Set before anything can fail, since failed() and _processDataFromWebhook() take the number
    // from here and not from the event.
    number_ = event.number;
    try {
        if (event.webhookData) {
            _processDataFromWebhook(*event.webhookData, emitter);
            co_return;
        }
        // With the minimum of 6, "12345" empties the panel and "123456" is looked up; every
        // character counts, not just digits. Pushed data was handled above and is shown whatever
        // the length.
        if (q(event.number).size() < kMinLookupLength) {
            emitter(VistrelInfoCRMEmptyState{});
            co_return;
        }
        // The data shown for this number stays while it is looked up again.
        if (!isLoadedOf(event.number))
            emitter(VistrelInfoCRMLoadingState{});
        // The lambda captures the number and ids by value and the repositories by reference, but
        // neither this nor the event, because the lookup can outlive both.
        const auto lookup = CancelableOperation<CRMCallData>::start(
            [&vistrelInfo = vistrelInfo_, &telephony = telephony_, number = event.number,
             ids = VistrelInfoRepository::CallerIds{event.id, event.leadId, event.externalId}] {
                return lookUpAndRemember(vistrelInfo, telephony, number, ids);
            });
        // No value means the wait was cancelled, not that the caller is unknown, so it must not
        // become a loaded state.
        auto answer = co_await lookup.valueOrCancellation();
        if (!answer)
            throw RequestCancelled();
        emitter(VistrelInfoCRMLoadedState{{}, event.number, std::move(*answer), false});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed(std::current_exception(), emitter);
    }
}

void VistrelInfoCRMBloc::_processDataFromWebhook(const nlohmann::ordered_json& webhookData, Emitter<State>& emitter)
{
    log.d(this, "_processDataFromWebhook");
    const CRMCallData pushed = CRMCallData::fromJson(webhookData);
    const auto* shown = loaded();
    // With an id on show, or nothing loaded, the push is shown whole. Merged data is flagged as
    // coming from the webhook, which keeps shownData() from swapping it for the call's own data.
    if (shown && !shown->crmCallData.id) {
        // Data that did not come from a mini-CRM contact takes what the push
        // adds; what the push leaves empty stays as shown.
        CRMCallData merged = shown->crmCallData.copyWith(
            pushed.contact, pushed.deal, pushed.lead,
            {.firstName = pushed.firstName,
             .lastName = pushed.lastName,
             .patronymic = pushed.patronymic,
             .integrationIsActive = pushed.integrationIsActive,
             .crmDataIsPresent = pushed.crmDataIsPresent});
        emitter(VistrelInfoCRMLoadedState{{}, number_, std::move(merged), true});
        return;
    }
    emitter(VistrelInfoCRMLoadedState{{}, number_, pushed, false});
}

void VistrelInfoCRMBloc::failed(std::exception_ptr error, Emitter<State>& emitter)
{
    log.e(this, "_requestVistrelInfoCRMEvent", error);
    // A failed reload of the number on show keeps what is shown, silently.
    if (isLoadedOf(number_))
        return;
    const std::string message = ApiException::getUserMessage(error);
    if (emitter.isDone())
        return;
    // The state goes out with its message still to be shown, and the event queued next clears that
    // flag once the alert has been presented.
    present(emitter, VistrelInfoCRMErrorState{{}, message, true}, VistrelInfoCRMAlert{message});
    add(VistrelInfoCRMShowErrorMessageEvent{{}, message});
}

void VistrelInfoCRMBloc::presentToViews(const VistrelInfoCRMAlert& alert)
{
    emit presented(Prompt::Alert, q(alert.message));
}

void VistrelInfoCRMBloc::_showMessageErrorEvent(const VistrelInfoCRMShowErrorMessageEvent& event,
                                                Emitter<State>& emitter)
{
    log.d(this, "_showMessageErrorEvent");
    // Only the error it announces: a request started meanwhile keeps its state.
    const auto* error = std::get_if<VistrelInfoCRMErrorState>(&state());
    if (error && error->message == event.message)
        emitter(VistrelInfoCRMErrorState{{}, event.message, false});
}

// ---- Real-time events ---------------------------------------------------------

void VistrelInfoCRMBloc::onCrmData(const Text& caller, const Json& data)
{
    log.d(this, "onCrmData: caller:" + caller);
    if (caller != number_)
        return;
    VistrelInfoCRMRequestEvent event;
    event.number = caller;
    event.webhookData = data;
    // Travels as an ordinary request, so a push also ends the wait for a lookup under way; that
    // lookup still updates the telephony data.
    add(std::move(event));
}

void VistrelInfoCRMBloc::onContactsSyncedMiniCrm()
{
    log.d(this, "onContactsSyncedMiniCrm");
    // Skipped for users with a CRM integration and when nothing is loaded. As the number is
    // already on show, the reload keeps its data visible and a failure stays silent.
    if (!user_ || user_->crmIntegrationExists || !loaded())
        return;
    VistrelInfoCRMRequestEvent event;
    event.number = number_;
    add(std::move(event));
}

// ---- The panel's face ---------------------------------------------------------

void VistrelInfoCRMBloc::request(const QString& number, const QString& contactId, const QString& leadId,
                                 const QString& externalId)
{
    // Noted at once, before the event is handled, so follow() does not queue the same number again
    // while the lookup runs.
    asked_ = number;
    add(VistrelInfoCRMRequestEvent{{}, number.toStdString(), idOf(contactId), idOf(leadId), idOf(externalId), {}});
}

void VistrelInfoCRMBloc::follow(const QString& panelNumber)
{
    const auto* l = loaded();
    // With 111111 loaded and the panel on 222222, the first call asks and later ones stop at
    // asked_. With nothing loaded, no request is made from here.
    if (!l || q(l->number) == panelNumber || asked_ == panelNumber)
        return;
    request(panelNumber);
}

void VistrelInfoCRMBloc::setCallData(const QVariant& data)
{
    std::optional<CRMCallData> next;
    if (data.canConvert<CRMCallData>())
        next = data.value<CRMCallData>();
    if (next == callData_)
        return;
    callData_ = std::move(next);
    // Sent by hand because shownData() depends on callData_, which is not part of the bloc's
    // state.
    emit stateChanged();
}

bool VistrelInfoCRMBloc::openLink(const QString& url) const { return UriHelper::launchWeb(url); }

QString VistrelInfoCRMBloc::displayNumber(const QString& number) const
{
    return TransformerHelper::prettyDirectionTransformer(number);
}

void VistrelInfoCRMBloc::dispose() { (void)close(); }

VistrelInfoCRMBloc::Status VistrelInfoCRMBloc::status() const
{
    // Works by position: the order of alternatives in VistrelInfoCRMState must match Status, index
    // 2 being the loaded state and Loaded alike.
    return static_cast<Status>(state().index());
}

QString VistrelInfoCRMBloc::loadedNumber() const
{
    const auto* l = loaded();
    return l ? q(l->number) : QString();
}

const CRMCallData* VistrelInfoCRMBloc::shownData() const
{
    const auto* l = loaded();
    if (!l)
        return nullptr;
    const CRMCallData& data = l->crmCallData;
    // The answer gives way only when it is not merged with a push and has neither id nor CRM data;
    // an id alone is enough to keep it. The returned pointer reaches into callData_ or the state,
    // so it must not be kept past the next change of either.
    if (!l->fromWebhook && callData_ && !data.id && !data.crmDataIsPresent)
        return &*callData_;
    return &data;
}

QString VistrelInfoCRMBloc::shownName() const
{
    const auto* d = shownData();
    return d ? q(d->getClientName().value_or(std::string())) : QString();
}

QString VistrelInfoCRMBloc::loadedName() const
{
    const auto* l = loaded();
    return l ? q(l->crmCallData.getClientName().value_or(std::string())) : QString();
}

QString VistrelInfoCRMBloc::shownOrganizations() const
{
    const auto* d = shownData();
    return d ? q(d->getOrganizationsNames()) : QString();
}

QVariantList VistrelInfoCRMBloc::links() const
{
    QVariantList out;
    const auto* d = shownData();
    if (!d)
        return out;
    const auto entities = CRMEntity::listFromCRMCallData(*d);
    if (!entities)
        return out;
    for (const CRMEntity& e : *entities) {
        // Kinds other than lead and deal are reported as a contact, so a new CRMEntityType would
        // need its own case here.
        const LinkKind kind = e.kind == CRMEntityType::lead   ? LinkKind::Lead
                              : e.kind == CRMEntityType::deal ? LinkKind::Deal
                                                              : LinkKind::Contact;
        out.append(QVariantMap{{QStringLiteral("kind"), int(kind)},
                               {QStringLiteral("link"), q(e.link)}});
    }
    return out;
}

QString VistrelInfoCRMBloc::errorMessage() const
{
    const auto* e = std::get_if<VistrelInfoCRMErrorState>(&state());
    return e ? q(e->message) : QString();
}

} // namespace tvy

#include "moc_vistrel_info_crm_bloc.cpp"
