#pragma once

// The contact form's controller: loads the client (or shows the opener's
// template), keeps the client being edited and the form's fields, saves it
// to the mini-CRM and, once saved, tells the call engine, the telephony data
// and the opener. Made by the form's page and closed with it.
//
// A reload (the internet came back, "Reload") fetches the stored client
// again but keeps the directions the agent added and has not saved, so that
// a save sends exactly what the form shows; in the create kind there is no
// stored client yet, and a reload shows the template again.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/contact_page_client_action/contact_page_client_action_args.h"
#include "bloc/contact_page_client_action/contact_page_client_action_state.h"
#endif

#include <cstdint>

namespace tvy {

class MiniCrmRepository;

class ContactPageClientActionBloc
    : public AbstractEventsBloc<ContactPageClientActionState, ContactPageClientActionPrompt> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ContactPageClientActionFactory")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(bool isDisabledSaveBtn READ isDisabledSaveBtn NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // The full name the form holds (the field's first text once loaded).
    Q_PROPERTY(QString fullName READ fullName NOTIFY stateChanged)
    // The shown directions of each kind: {"id", "type", "name", "isNew"};
    // they change only when a direction comes or goes, so the fields stay.
    Q_PROPERTY(QVariantList phones READ phones NOTIFY directionsChanged)
    Q_PROPERTY(QVariantList emails READ emails NOTIFY directionsChanged)
    Q_PROPERTY(QVariantList messengers READ messengers NOTIFY directionsChanged)
public:
    enum class Status { Loading, Loaded, Saved, Error };
    Q_ENUM(Status)
    enum class Kind { Create, Edit, Add };
    Q_ENUM(Kind)
    // Close: the client was saved (QML enums share one name space per type,
    // so no value repeats a Status name).
    enum class Prompt { Alert, Close };
    Q_ENUM(Prompt)
    // ClientContactType, in its order.
    enum class DirectionType { Phone, Email, Messenger, Unknown };
    Q_ENUM(DirectionType)

    ContactPageClientActionBloc(ContactPageClientActionArgs args, MiniCrmRepository& miniCrm,
                                EventsListenerRegistrar& events, ContactFormServices services,
                                QObject* parent = nullptr);
    ~ContactPageClientActionBloc() override;

    Status status() const;
    Kind kind() const;
    bool isDisabledSaveBtn() const;
    QString errorMessage() const;
    QString fullName() const;
    QVariantList phones() const;
    QVariantList emails() const;
    QVariantList messengers() const;
    const ContactPageClientActionLoadedState* loaded() const;
    const ContactFormFields& fields() const { return fields_; }
    const ContactPageClientActionArgs& args() const { return args_; }

    // The first load, with the opener's template client and the add kind's
    // number.
    void start() override;

    // The view's verbs. Field texts and their validation: an error text in
    // the interface language, "" when valid; each re-evaluates the save
    // button.
    Q_INVOKABLE QString fieldText(qint64 id) const;
    Q_INVOKABLE void setFieldText(qint64 id, const QString& text);
    Q_INVOKABLE QString validateField(qint64 id);
    Q_INVOKABLE QString setFullName(const QString& text);
    // A new empty direction of the kind; its id.
    Q_INVOKABLE qint64 addDirection(tvy::ContactPageClientActionBloc::DirectionType type);
    Q_INVOKABLE void removeDirection(qint64 id, tvy::ContactPageClientActionBloc::DirectionType type);
    Q_INVOKABLE void save();
    // The kind's texts: the input hint, the add button, the limit notice.
    Q_INVOKABLE QString hintText(tvy::ContactPageClientActionBloc::DirectionType type) const;
    Q_INVOKABLE QString addButtonText(tvy::ContactPageClientActionBloc::DirectionType type) const;
    Q_INVOKABLE QString limitText(tvy::ContactPageClientActionBloc::DirectionType type) const;
    Q_INVOKABLE void reload();

    void onInternetOnline() override;

Q_SIGNALS:
    // Alert: the message to show. Close: the form closes with true, and
    // with `popsSheetBelow` the route below it too.
    void presented(tvy::ContactPageClientActionBloc::Prompt prompt, const QString& text, bool popsSheetBelow);
    void directionsChanged();

protected:
    void presentToViews(const ContactPageClientActionPrompt& prompt) override;

private:
    Task<void> _onLoad(const ContactPageClientActionLoadEvent& event,
                       Emitter<ContactPageClientActionState>& emitter);
    Task<void> _onSave(const ContactPageClientActionSaveEvent& event,
                       Emitter<ContactPageClientActionState>& emitter);
    void _onRemoveDirection(const ContactPageClientActionRemoveDirectionEvent& event,
                            Emitter<ContactPageClientActionState>& emitter);
    void _onAddNewDirection(const ContactPageClientActionAddNewDirectionEvent& event,
                            Emitter<ContactPageClientActionState>& emitter);
    void _onDisabledSaveBtn(const ContactPageClientActionDisabledSaveBtnEvent& event,
                            Emitter<ContactPageClientActionState>& emitter);

    // Emits the loaded state and gives every shown direction its field.
    void emitLoaded(Emitter<ContactPageClientActionState>& emitter, ContactPageClientActionLoadedState next);
    // The stored client with the form's unsaved new directions added back.
    Client withUnsavedDirections(Client client);
    ContactPageClientActionLoadEvent reloadEvent() const;
    void updateSaveButton(bool isDisabled = false);
    QVariantList directions(ClientContactType type) const;

    ContactPageClientActionArgs args_;
    MiniCrmRepository& miniCrm_;
    ContactFormServices services_;
    ContactFormFields fields_;
    std::int64_t nextNewId_ = -1; // new directions count down: stored ids are positive
    std::optional<ClientContacts> shownDirections_;
};

} // namespace tvy
