#pragma once

// Makes the contact form's controllers over the application's repositories:
// the form's page asks for its own, which lives as long as the page. The
// arguments come from the views as a map (see create()).

#include <QObject>
#include <QVariantMap>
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

    // The arguments of one form, from a map: "kind" ("create", "edit" or
    // "add"), "crmIntegrationExists", "isDisabledSaveBtn", and by kind:
    // create: "name", "googleClientId", "number" (the template's "work"
    // phone), "closesSheetBelow" (default true); edit: "clientId",
    // "number"; add: "clientId", "number" (the phone to add).
    ContactPageClientActionArgs argsFrom(const QVariantMap& args, ContactFormOpener* opener);

    // A started controller for the arguments, owned by `owner` (the page).
    Q_INVOKABLE tvy::ContactPageClientActionBloc* create(const QVariantMap& args, tvy::ContactFormOpener* opener,
                                                         QObject* owner);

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
