/*
 * Runs the contact form: it loads or is given a client, lets the view edit it, saves it and passes
 * the result on. The view's calls and a returning connection become events, whose handlers emit
 * the next state. What the agent types lives in `fields_`, outside the state, so it outlasts
 * loading and error states; emitLoaded brings the fields and the client's directions back into
 * line. After a save, free functions tell the call engine, the telephony data and the opener, and
 * decide whether the sheet below closes too.
 */
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "repositories/crm/mini_crm_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <algorithm>

namespace tvy {

namespace {

using State = ContactPageClientActionState;


QString translated(const std::optional<std::string>& error)
{
    // The error is English source text used as the lookup key, so this context has to match the
    // one the field checks mark their texts with; otherwise the English comes back.
    return error ? QCoreApplication::translate("ContactPageClientActionView", error->c_str()) : QString();
}

ClientContactType typeOf(ContactPageClientActionBloc::DirectionType type)
{
    switch (type) {
    case ContactPageClientActionBloc::DirectionType::Phone: return ClientContactType::phone;
    case ContactPageClientActionBloc::DirectionType::Email: return ClientContactType::email;
    case ContactPageClientActionBloc::DirectionType::Messenger: return ClientContactType::messenger;
    case ContactPageClientActionBloc::DirectionType::Unknown: break;
    }
    return ClientContactType::unknown;
}

// The list a direction of this kind is filed under: anything but a phone or
// an e-mail goes with the messengers.
std::vector<ClientContact>& listFor(ClientContacts& contacts, ClientContactType type)
{
    if (type == ClientContactType::phone)
        return contacts.phones;
    if (type == ClientContactType::email)
        return contacts.emails;
    return contacts.messengers;
}

bool shows(const Client& client, std::int64_t id)
{
    const auto& d = client.contactDirections;
    // Looks through all three lists by id alone, so an entry counts as shown whichever list its
    // direction is in.
    for (const auto* list : {&d.phones, &d.emails, &d.messengers})
        if (std::any_of(list->begin(), list->end(), [id](const auto& c) { return c.id == id; }))
            return true;
    return false;
}

} // namespace

// ---- After a save -------------------------------------------------------------

bool popsSheetBelowSavedForm(const ContactPageClientActionArgs& args)
{
    // Null when the form had no opener or the opener was destroyed while the form was open.
    const ContactFormOpener* opener = args.callerBloc.data();
    // Comes before the switch, so a form opened from the contact book leaves what is below it open
    // even for the add kind.
    if (opener && opener->kind() == ContactFormOpener::Kind::ContactBook)
        return false;
    switch (args.kind) {
    case ContactFormKind::add: return true;
    // With closesSheetBelow set, a client created from the Engine opener closes the sheet, and one
    // created from a chat does not.
    case ContactFormKind::create: return args.closesSheetBelow && !(opener && opener->isChat());
    case ContactFormKind::edit: return false;
    }
    return false;
}

void notifyClientSaved(const ContactPageClientActionArgs& args, const Client& saved,
                       const ContactFormServices& services)
{
    const auto number = args.formNumber();
    // Runs before the opener is looked at, so the call engine learns the name even when the opener
    // is gone. Without a number, the transformer is given nullopt.
    if (services.setClientNameToCall)
        services.setClientNameToCall(TransformerHelper::clearedPhoneNumber(number ? std::optional(q(*number))
                                                                                  : std::nullopt)
                                         .toStdString(),
                                     saved.fullName);
    const ContactFormOpener* opener = args.callerBloc.data();
    if (!opener)
        return;
    const QString organizations = q(saved.organizations.getNames());
    switch (opener->kind()) {
    case ContactFormOpener::Kind::Engine:
        // Renames just the number the form is about; the call history case below goes through all
        // of the client's phones.
        if (number && services.telephony) {
            TelephonyData::Changes changes;
            changes.name = q(saved.fullName);
            changes.contactId = saved.id;
            changes.organizations = organizations;
            auto& store = *services.telephony;
            store.setTelephonyData(q(*number), store.getTelephonyData(q(*number)).copyWith(changes));
        }
        break;
    case ContactFormOpener::Kind::CallHistory:
        if (services.telephony) {
            auto& store = *services.telephony;
            for (const auto& phone : saved.contactDirections.phones) {
                // An empty value is no number to file telephony data under.
                if (phone.value.empty())
                    continue;
                const TelephonyData current = store.getTelephonyData(q(phone.value));
                TelephonyData next = current;
                next.name = q(saved.fullName);
                next.organizations = organizations;
                // A saved client without an id keeps the contact id already known for that number.
                next.contactId = saved.id ? saved.id : current.contactId;
                store.setTelephonyData(q(phone.value), next);
            }
        }
        // The names are stored before the opener and the contact book refresh, so a refresh that
        // reads the telephony data finds the new ones.
        opener->clientSaved();
        if (services.reloadContactBook)
            services.reloadContactBook();
        break;
    case ContactFormOpener::Kind::VisitorsOnSite:
    case ContactFormOpener::Kind::MessengerChat:
    case ContactFormOpener::Kind::SmsChat:
    case ContactFormOpener::Kind::ContactBook: // its list shows the saved name
        opener->clientSaved();
        break;
    }
}

// ---- The controller -------------------------------------------------------------

ContactPageClientActionBloc::ContactPageClientActionBloc(ContactPageClientActionArgs args, MiniCrmRepository& miniCrm,
                                                         EventsListenerRegistrar& events,
                                                         ContactFormServices services, QObject* parent)
    : AbstractEventsBloc(events, ContactPageClientActionLoadingState{}, parent), args_(std::move(args)),
      miniCrm_(miniCrm), services_(std::move(services))
{
    // The handlers have to be in place before start adds the load event.
    on<ContactPageClientActionLoadEvent>(&ContactPageClientActionBloc::_onLoad);
    on<ContactPageClientActionSaveEvent>(&ContactPageClientActionBloc::_onSave);
    on<ContactPageClientActionRemoveDirectionEvent>(&ContactPageClientActionBloc::_onRemoveDirection);
    on<ContactPageClientActionAddNewDirectionEvent>(&ContactPageClientActionBloc::_onAddNewDirection);
    on<ContactPageClientActionDisabledSaveBtnEvent>(&ContactPageClientActionBloc::_onDisabledSaveBtn);
    // Fires on every state change, so the lists are compared with those last announced. Switching
    // the save button leaves them equal and sends nothing; going from loaded to loading and back
    // sends the signal twice, as the lists go away and return.
    track(QObject::connect(this, &BlocBase::stateChanged, this, [this] {
        const auto* l = loaded();
        std::optional<ClientContacts> now = l ? std::optional(l->client.contactDirections) : std::nullopt;
        if (now == shownDirections_)
            return;
        shownDirections_ = std::move(now);
        emit directionsChanged();
    }));
}

ContactPageClientActionBloc::~ContactPageClientActionBloc() = default;

void ContactPageClientActionBloc::start()
{
    AbstractEventsBloc::start();
    // Only the create kind passes a client. For edit and add it stays empty, which makes _onLoad
    // fetch by clientId, and only add passes a contact to put on top.
    add(ContactPageClientActionLoadEvent{&miniCrm_, args_.isDisabledSaveBtn, args_.crmIntegrationExists,
                                         args_.kind == ContactFormKind::create ? args_.client : std::nullopt,
                                         args_.kind == ContactFormKind::add ? args_.contact : std::nullopt});
}

const ContactPageClientActionLoadedState* ContactPageClientActionBloc::loaded() const
{
    // Null in every state but the loaded one. The pointer leads into the current state, so it must
    // not be used after a new state is emitted; the handlers below copy what it points to first.
    return std::get_if<ContactPageClientActionLoadedState>(&state());
}

ContactPageClientActionBloc::Status ContactPageClientActionBloc::status() const
{
    return std::visit(
        [](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, ContactPageClientActionLoadedState>)
                return Status::Loaded;
            else if constexpr (std::is_same_v<S, ContactPageClientActionSavedState>)
                return Status::Saved;
            else if constexpr (std::is_same_v<S, ContactPageClientActionErrorState>)
                return Status::Error;
            else
                return Status::Loading;
        },
        state());
}

ContactPageClientActionBloc::Kind ContactPageClientActionBloc::kind() const
{
    switch (args_.kind) {
    case ContactFormKind::create: return Kind::Create;
    case ContactFormKind::add: return Kind::Add;
    case ContactFormKind::edit: break;
    }
    return Kind::Edit;
}

bool ContactPageClientActionBloc::isDisabledSaveBtn() const
{
    const auto* l = loaded();
    // Any state without a loaded client counts as disabled.
    return !l || l->isDisabledSaveBtn;
}

QString ContactPageClientActionBloc::errorMessage() const
{
    const auto* e = std::get_if<ContactPageClientActionErrorState>(&state());
    return e ? q(e->message) : QString();
}

// Read from the fields and not from the client, so a typed name is still there during a reload or
// after an error.
QString ContactPageClientActionBloc::fullName() const { return q(fields_.fullName); }

QVariantList ContactPageClientActionBloc::directions(ClientContactType type) const
{
    QVariantList out;
    const auto* l = loaded();
    if (!l)
        return out;
    // listFor needs lists it may change, so it gets a copy and the state stays as it is.
    ClientContacts contacts = l->client.contactDirections;
    for (const auto& d : listFor(contacts, type))
        out.push_back(QVariantMap{{"id", qint64(d.id)},
                                  {"type", int(d.type)},
                                  {"name", q(d.name)},
                                  {"isNew", d.isNew}});
    return out;
}

QVariantList ContactPageClientActionBloc::phones() const { return directions(ClientContactType::phone); }
QVariantList ContactPageClientActionBloc::emails() const { return directions(ClientContactType::email); }
QVariantList ContactPageClientActionBloc::messengers() const { return directions(ClientContactType::messenger); }

// ---- The view's verbs -----------------------------------------------------------

QString ContactPageClientActionBloc::fieldText(qint64 id) const
{
    const auto* e = fields_.find(id);
    return e ? q(e->text) : QString();
}

void ContactPageClientActionBloc::setFieldText(qint64 id, const QString& text)
{
    // Changes the text alone: the error mark and the save button stand until validateField runs.
    fields_.setText(id, text.toStdString());
}

QString ContactPageClientActionBloc::validateField(qint64 id)
{
    // Has to come before updateSaveButton, which reads the error mark this sets or clears.
    const auto error = fields_.validate(id);
    updateSaveButton();
    return translated(error);
}

QString ContactPageClientActionBloc::setFullName(const QString& text)
{
    fields_.fullName = text.toStdString();
    // The name's error is not stored anywhere; the button's rule tests the name itself for being
    // empty.
    updateSaveButton();
    return translated(fullNameError(fields_.fullName));
}

qint64 ContactPageClientActionBloc::addDirection(DirectionType type)
{
    ClientContact contact;
    // Counting down gives each direction added in this form its own id, which addNew relies on.
    contact.id = nextNewId_--;
    contact.type = typeOf(type);
    // The macro only marks the word for translation. The English "work" is what is stored and what
    // a save sends as the name.
    contact.name = QT_TRANSLATE_NOOP("ContactPageField", "work");
    contact.isNew = true;
    // The event changes the shown client and addNew makes the field. The handler leaves the fields
    // alone, so the entry is not made twice.
    add(ContactPageClientActionAddNewDirectionEvent{contact});
    fields_.addNew(contact);
    // The new field is empty.
    updateSaveButton(true);
    return contact.id;
}

void ContactPageClientActionBloc::removeDirection(qint64 id, DirectionType type)
{
    add(ContactPageClientActionRemoveDirectionEvent{id, typeOf(type)});
    // A save sends every entry in the fields, so taking the direction off the shown client alone
    // would still send it.
    fields_.remove(id);
    // The removed field may have been the one that blocked saving.
    updateSaveButton();
}

void ContactPageClientActionBloc::save()
{
    // Tested again here, so a call that does not come from an enabled button is ignored. While a
    // save is running the state is loading, so a second call does nothing.
    const auto* l = loaded();
    if (!l || l->isDisabledSaveBtn)
        return;
    add(ContactPageClientActionSaveEvent{fields_.entries(), l->client.id, fields_.fullName});
}

QString ContactPageClientActionBloc::hintText(DirectionType type) const { return q(contactHitText(typeOf(type))); }
QString ContactPageClientActionBloc::addButtonText(DirectionType type) const { return q(tvy::addButtonText(typeOf(type))); }
QString ContactPageClientActionBloc::limitText(DirectionType type) const { return q(toManyContactsText(typeOf(type))); }

ContactPageClientActionLoadEvent ContactPageClientActionBloc::reloadEvent() const
{
    // A client not stored yet has nothing to fetch: its template comes back.
    std::optional<Client> client;
    if (args_.kind == ContactFormKind::create)
        client = args_.client;
    // The reloaded form starts with saving disabled until an edit works the button out again. The
    // add kind's phone is not passed a second time: once a load has put it among the fields as
    // new, withUnsavedDirections brings it back.
    return ContactPageClientActionLoadEvent{&miniCrm_, true, true, std::move(client), std::nullopt};
}

void ContactPageClientActionBloc::reload() { add(reloadEvent()); }

void ContactPageClientActionBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    // Reloads whatever the current state is, so a form that failed while offline recovers and one
    // already loaded is fetched afresh, with its typed text kept.
    add(reloadEvent());
}

void ContactPageClientActionBloc::updateSaveButton(bool isDisabled)
{
    const auto* l = loaded();
    if (!l)
        return;
    // Passing true forces the button off; passing false leaves the decision to the fields.
    const bool d = fields_.isSavedBtnDisabled(isDisabled);
    // An event is added only when the answer changes, so checking a field again without effect
    // makes no new state.
    if (d != l->isDisabledSaveBtn)
        add(ContactPageClientActionDisabledSaveBtnEvent{d});
}

void ContactPageClientActionBloc::presentToViews(const ContactPageClientActionPrompt& prompt)
{
    // A saved prompt asks the view to close the form, any other to show its message.
    emit presented(prompt.kind == ContactPageClientActionPrompt::Kind::saved ? Prompt::Close : Prompt::Alert,
                   q(prompt.message), prompt.popsSheetBelow);
}

// ---- Handlers ---------------------------------------------------------------------

Client ContactPageClientActionBloc::withUnsavedDirections(Client client)
{
    // Goes over a copy because fields_.remove below would upset a loop over the live entries.
    for (const auto& e : std::vector<TextFieldData>(fields_.entries())) {
        // Only entries that are new and absent from the fetched client are put back. One the
        // client already shows would otherwise appear twice.
        if (!e.isNew || shows(client, e.id))
            continue;
        ClientContact contact;
        contact.id = e.id;
        contact.type = e.type;
        contact.name = e.name;
        contact.value = e.text;
        contact.isNew = true;
        const Client added = Client::addNewContact(client, contact, e.type);
        // A kind that filled up meanwhile cannot take it: the field goes,
        // so nothing unseen is saved.
        if (added == client)
            fields_.remove(e.id);
        client = added;
    }
    return client;
}

void ContactPageClientActionBloc::emitLoaded(Emitter<State>& emitter, ContactPageClientActionLoadedState next)
{
    // Fields of stored directions that are no longer shown go with them.
    for (const auto& e : std::vector<TextFieldData>(fields_.entries()))
        if (!shows(next.client, e.id))
            fields_.remove(e.id);
    const auto& d = next.client.contactDirections;
    // ensure leaves an existing entry untouched, so for a known id the typed text wins over the
    // fetched value.
    for (const auto* list : {&d.phones, &d.emails, &d.messengers})
        for (const auto& contact : *list)
            fields_.ensure(contact);
    // Emitted last, so a view that reacts by asking for a field's text finds the entry of each
    // shown direction.
    emitter(std::move(next));
}

Task<void> ContactPageClientActionBloc::_onLoad(const ContactPageClientActionLoadEvent& event,
                                                Emitter<State>& emitter)
{
    log.d(this, "_onContactPageClientActionLoadEvent");
    // Leaves the loaded state, which empties the lists the view sees and disables saving until the
    // load ends.
    emitter(ContactPageClientActionLoadingState{});
    try {
        // Has to be read before anything below fills the fields. A load that failed before filling
        // them leaves both empty, so the next one counts as the first again.
        const bool firstLoad = fields_.entries().empty() && fields_.fullName.empty();
        Client client;
        if (event.client) {
            client = *event.client;
        } else {
            // Caught below like a failed request, so the agent sees an error state and an alert.
            if (!event.repository || !args_.clientId)
                throw UnexpectedError();
            client = co_await event.repository->getClientById(std::to_string(*args_.clientId));
        }
        // Measured before the contact is added. A client one phone short of the limit takes the
        // new phone without being flagged; one already at the limit is flagged.
        const bool phonesLimitReached = client.contactDirections.phones.size() >= Client::kMaxDirectionsOfAKind;
        if (event.contact)
            client = Client::addNewContact(client, *event.contact, event.contact->type);
        if (!firstLoad)
            client = withUnsavedDirections(std::move(client));
        // Later loads leave the name alone, since the agent may have changed it.
        if (firstLoad)
            fields_.fullName = client.fullName;
        // The handler may have been ended during the fetch; then there is no state left to give.
        if (emitter.isDone())
            co_return;
        emitLoaded(emitter, ContactPageClientActionLoadedState{
                                {}, event.crmIntegrationExists, event.isDisabledSaveBtn, phonesLimitReached, client});
        // Comes after the loaded state, so the alert appears over a form that is ready to use.
        if (phonesLimitReached && args_.kind == ContactFormKind::add)
            present(emitter, ContactPageClientActionPrompt{ContactPageClientActionPrompt::Kind::alert,
                                                           toManyContactsText(ClientContactType::phone), false});
    } catch (const Cancelled&) {
        // Without this the handler below would present a cancelled load to the agent as an error.
        throw;
    } catch (...) {
        log.e(this, "_onContactPageClientActionLoadEvent", std::current_exception());
        const std::string message = ApiException::getUserMessage(std::current_exception());
        // The error state carries no client, but the fields are left alone, so a reload can bring
        // the typed text back.
        present(emitter, ContactPageClientActionErrorState{{}, message, true},
                ContactPageClientActionPrompt{ContactPageClientActionPrompt::Kind::alert, message, false});
    }
}

Task<void> ContactPageClientActionBloc::_onSave(const ContactPageClientActionSaveEvent& event,
                                                Emitter<State>& emitter)
{
    log.d(this, "_onContactPageClientActionSaveEvent");
    // Also keeps a second save out, because save does nothing unless the state is loaded.
    emitter(ContactPageClientActionLoadingState{});
    try {
        std::vector<nlohmann::ordered_json> directions;
        // Each entry decides by itself what to send, so an unchanged stored direction goes as its
        // "@id" alone and stays part of the list.
        for (const auto& d : event.directions)
            directions.push_back(d.toJson());
        Client saved = co_await miniCrm_.saveClient(std::move(directions), event.clientId, event.fullName);
        // When the handler was ended during the request, neither the opener nor the telephony data
        // is told, though the save itself went through.
        if (emitter.isDone())
            co_return;
        emitter(ContactPageClientActionSavedState{{}, saved});
        // Uses the client as the repository returned it, and runs before the prompt that closes
        // the form, so the opener is told first.
        notifyClientSaved(args_, saved, services_);
        present(emitter, ContactPageClientActionPrompt{ContactPageClientActionPrompt::Kind::saved, {},
                                                       popsSheetBelowSavedForm(args_)});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_onContactPageClientActionSaveEvent", std::current_exception());
        const std::string message = ApiException::getUserMessage(std::current_exception());
        // A failed save leaves the fields as typed. The view is no longer in the loaded state, so
        // saving again needs a reload first.
        present(emitter, ContactPageClientActionErrorState{{}, message, true},
                ContactPageClientActionPrompt{ContactPageClientActionPrompt::Kind::alert, message, false});
    }
}

void ContactPageClientActionBloc::_onRemoveDirection(const ContactPageClientActionRemoveDirectionEvent& event,
                                                     Emitter<State>& emitter)
{
    const auto* l = loaded();
    if (!l)
        return;
    // Works on a copy: `l` points into the current state, which is replaced as a whole by the
    // emitter.
    auto next = *l;
    next.client = next.client.copyWith(
        ClientContacts::removeDirection(next.client.contactDirections, event.type, event.id));
    emitter(std::move(next));
}

void ContactPageClientActionBloc::_onAddNewDirection(const ContactPageClientActionAddNewDirectionEvent& event,
                                                     Emitter<State>& emitter)
{
    const auto* l = loaded();
    if (!l)
        return;
    auto next = *l;
    ClientContacts contacts = next.client.contactDirections;
    // An unknown type is filed with the messengers, the list that `directions` also reads for it.
    listFor(contacts, event.contact.type).push_back(event.contact);
    next.client = next.client.copyWith(std::move(contacts));
    emitter(std::move(next));
}

void ContactPageClientActionBloc::_onDisabledSaveBtn(const ContactPageClientActionDisabledSaveBtnEvent& event,
                                                     Emitter<State>& emitter)
{
    const auto* l = loaded();
    if (!l)
        return;
    auto next = *l;
    // The client is carried over unchanged, so the listener set up in the constructor sees equal
    // lists and the view keeps its fields.
    next.isDisabledSaveBtn = event.isDisabled;
    emitter(std::move(next));
}

} // namespace tvy

#include "moc_contact_page_client_action_bloc.cpp"
