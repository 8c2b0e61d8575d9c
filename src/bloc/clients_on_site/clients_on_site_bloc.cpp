#include "bloc/clients_on_site/clients_on_site_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/uri_helper.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "repositories/clients_on_site/clients_on_site_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

using State = ClientsOnSiteState;

ClientsOnSiteBloc::ClientsOnSiteBloc(ClientsOnSiteRepository& clientsOnSite, UserRepository& users, QObject* parent)
    : AbstractInternetBloc(ClientsOnSiteLoadingState{}, parent), clientsOnSite_(clientsOnSite), users_(users),
      model_(this)
{
    on<ClientsOnSiteLoadEvent>(&ClientsOnSiteBloc::_onClientsOnSiteLoadEvent);
    on<ClientsOnSiteDeferredUpdateEvent>(&ClientsOnSiteBloc::_onClientsOnSiteDeferredUpdateEvent);
    // A contact saved from a row may name a visitor: the list loads again.
    opener_ = std::make_unique<ContactFormOpener>(ContactFormOpener::Kind::VisitorsOnSite, [guard = guard(), this] {
        if (guard.isOpen())
            load();
    });
    connect(this, &BlocBase::stateChanged, this, &ClientsOnSiteBloc::followState);
}

ClientsOnSiteBloc::~ClientsOnSiteBloc() = default;

Task<void> ClientsOnSiteBloc::_onClientsOnSiteLoadEvent(const ClientsOnSiteLoadEvent&, Emitter<State>& emitter)
{
    log.d(this, "_onClientsOnSiteLoadEvent");
    emitter(ClientsOnSiteLoadingState{});
    try {
        auto onDeferredDone = [guard = guard(), this](const std::vector<ClientOnSite>& fresh) {
            if (guard.isOpen())
                add(ClientsOnSiteDeferredUpdateEvent{{}, fresh});
        };
        std::vector<ClientOnSite> list = co_await clientsOnSite_.getCachedClientsOnSite(std::move(onDeferredDone));
        auto user = users_.getUser();
        if (!user)
            throw UnauthorizedRequest();
        emitter(ClientsOnSiteLoadedState{{}, std::move(list), std::move(*user)});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.e(this, "_onClientsOnSiteLoadEvent", error);
        if (emitter.isDone())
            co_return;
        const std::string message = ApiException::getUserMessage(error);
        present(emitter, ClientsOnSiteErrorState{{}, message}, ClientsOnSiteAlert{message});
    }
}

void ClientsOnSiteBloc::_onClientsOnSiteDeferredUpdateEvent(const ClientsOnSiteDeferredUpdateEvent& event,
                                                            Emitter<State>& emitter)
{
    log.d(this, "_onClientsOnSiteDeferredUpdateEvent");
    const auto* loaded = std::get_if<ClientsOnSiteLoadedState>(&state());
    if (!loaded)
        return;
    auto user = users_.getUser();
    if (!user)
        return;
    emitter(loaded->copyWith(event.clientsOnSite, std::move(*user)));
}

void ClientsOnSiteBloc::onInternetOnline()
{
    AbstractInternetBloc::onInternetOnline();
    add(ClientsOnSiteLoadEvent{});
}

void ClientsOnSiteBloc::presentToViews(const ClientsOnSiteAlert& alert)
{
    emit presented(Prompt::Alert, QString::fromStdString(alert.message));
}

// The rows follow the loaded list; a state with the same list keeps them (and
// so the row that is open).
void ClientsOnSiteBloc::followState()
{
    const auto* loaded = std::get_if<ClientsOnSiteLoadedState>(&state());
    if (!loaded)
        return;
    model_.setVisitors(loaded->clientsOnSite);
}

void ClientsOnSiteBloc::load() { add(ClientsOnSiteLoadEvent{}); }

bool ClientsOnSiteBloc::openPage(const QString& url) const { return UriHelper::launchWeb(url); }

void ClientsOnSiteBloc::dispose() { (void)close(); }

ClientsOnSiteBloc::Status ClientsOnSiteBloc::status() const
{
    if (std::holds_alternative<ClientsOnSiteLoadingState>(state()))
        return Status::Loading;
    if (std::holds_alternative<ClientsOnSiteLoadedState>(state()))
        return Status::Loaded;
    return Status::Error;
}

int ClientsOnSiteBloc::count() const
{
    const auto* loaded = std::get_if<ClientsOnSiteLoadedState>(&state());
    return loaded ? int(loaded->clientsOnSite.size()) : 0;
}

bool ClientsOnSiteBloc::crmIntegrationExists() const
{
    const auto* loaded = std::get_if<ClientsOnSiteLoadedState>(&state());
    return loaded && loaded->user.crmIntegrationExists;
}

QString ClientsOnSiteBloc::errorMessage() const
{
    const auto* e = std::get_if<ClientsOnSiteErrorState>(&state());
    return e ? QString::fromStdString(e->message) : QString();
}

} // namespace tvy

#include "moc_clients_on_site_bloc.cpp"
