#pragma once

// The visitors-on-site screen's controller: the list of visitors on the
// project's website now, shown from the short-lived cache at once and
// refreshed in the background; loads again when the connection comes back
// and after a contact saved from one of its rows. Made by its screen.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/clients_on_site/clients_on_site_state.h"
#endif

#include "bloc/clients_on_site/client_on_site_list_model.h"

Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_form_opener.h")

namespace tvy {

class ClientsOnSiteRepository;
class ContactFormOpener;
class UserRepository;

class ClientsOnSiteBloc : public AbstractInternetBloc<ClientsOnSiteState, ClientsOnSiteAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ClientsOnSiteScreens")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(tvy::ClientOnSiteListModel* visitors READ visitors CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // What the contact form opened from a row reports back to.
    Q_PROPERTY(tvy::ContactFormOpener* opener READ opener CONSTANT)

public:
    enum class Status { Loading, Loaded, Error };
    Q_ENUM(Status)
    enum class Prompt { Alert };
    Q_ENUM(Prompt)

    ClientsOnSiteBloc(ClientsOnSiteRepository& clientsOnSite, UserRepository& users, QObject* parent = nullptr);
    ~ClientsOnSiteBloc() override;

    Status status() const;
    ClientOnSiteListModel* visitors() { return &model_; }
    int count() const;
    bool crmIntegrationExists() const;
    QString errorMessage() const;
    ContactFormOpener* opener() const { return opener_.get(); }

    Q_INVOKABLE void load();
    // Opens the page a visitor is on in the browser: http or https addresses
    // with a host only; false when refused or the system could not.
    Q_INVOKABLE bool openPage(const QString& url) const;
    Q_INVOKABLE void dispose();

    void onInternetOnline() override;

Q_SIGNALS:
    void presented(tvy::ClientsOnSiteBloc::Prompt prompt, const QString& text);

protected:
    void presentToViews(const ClientsOnSiteAlert& alert) override;

private:
    Task<void> _onClientsOnSiteLoadEvent(const ClientsOnSiteLoadEvent& event, Emitter<ClientsOnSiteState>& emitter);
    void _onClientsOnSiteDeferredUpdateEvent(const ClientsOnSiteDeferredUpdateEvent& event,
                                             Emitter<ClientsOnSiteState>& emitter);
    void followState();

    ClientsOnSiteRepository& clientsOnSite_;
    UserRepository& users_;
    ClientOnSiteListModel model_;
    std::unique_ptr<ContactFormOpener> opener_;
};

} // namespace tvy
