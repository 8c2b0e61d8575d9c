#include "bloc/clients_on_site/clients_on_site_screens.h"

#include "bloc/clients_on_site/clients_on_site_bloc.h"

namespace tvy {

ClientsOnSiteScreens::ClientsOnSiteScreens(ClientsOnSiteRepository& clientsOnSite, UserRepository& users, Ports ports,
                                           QObject* parent)
    : QObject(parent), clientsOnSite_(clientsOnSite), users_(users), ports_(std::move(ports))
{
}

ClientsOnSiteBloc* ClientsOnSiteScreens::create(QObject* page)
{
    auto bloc = makeBloc<ClientsOnSiteBloc>(clientsOnSite_, users_);
    bloc->setParent(page);
    bloc->load();
    return bloc.release();
}

void ClientsOnSiteScreens::dial(const QString& number, const QString& clientId)
{
    if (ports_.dial)
        ports_.dial(number, clientId);
}

} // namespace tvy

#include "moc_clients_on_site_screens.cpp"
