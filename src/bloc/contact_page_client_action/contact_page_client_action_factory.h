#pragma once

// Makes the contact form's controllers over the application's repositories:
// the form's page asks for its own, which lives as long as the page. The
// screens' requests for a form are made here too (see createRequest()).

#include "bloc/contact_page_client_action/contact_form_request.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/contact_page_client_action/contact_page_client_action_args.h"
#endif

#include <cstdint>

Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_page_client_action_bloc.h")
Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_form_opener.h")

namespace tvy {

class ContactFormOpener;
class ContactPageClientActionBloc;
class EventsListenerRegistrar;
class MiniCrmRepository;
class UserRepository;

class ContactPageClientActionFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
public:
    ContactPageClientActionFactory(MiniCrmRepository& miniCrm, EventsListenerRegistrar& events, UserRepository& users,
                                   ContactFormServices services, QObject* parent = nullptr);

    // A client made from a template: its name, the visitor's client id and
    // the number (the template's "work" phone; "" for none).
    Q_INVOKABLE tvy::ContactFormRequest createRequest(const QString& googleClientId, const QString& name,
                                                      const QString& number, bool crmIntegrationExists,
                                                      bool closesSheetBelow, bool isDisabledSaveBtn) const;
    // A stored client edited; `number` (null or undefined for none) is the
    // one the opener links.
    Q_INVOKABLE tvy::ContactFormRequest editRequest(const QVariant& clientId, const QVariant& number) const;
    // The phone `number` added to a stored client.
    Q_INVOKABLE tvy::ContactFormRequest addRequest(const QVariant& clientId, const QString& number,
                                                   bool crmIntegrationExists) const;

    // The arguments of one form.
    ContactPageClientActionArgs argsFrom(const ContactFormRequest& request, ContactFormOpener* opener);

    // A started controller for the request, owned by `owner` (the page).
    Q_INVOKABLE tvy::ContactPageClientActionBloc* create(const tvy::ContactFormRequest& request,
                                                         tvy::ContactFormOpener* opener, QObject* owner);

private:
    ClientContact newPhone(const QString& number);

    MiniCrmRepository& miniCrm_;
    EventsListenerRegistrar& events_;
    UserRepository& users_;
    ContactFormServices services_;
    // Ids of the directions made here; the form's own count down from -1.
    std::int64_t nextId_ = -1'000'000'000;
};

} // namespace tvy
