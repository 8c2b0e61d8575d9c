#include "main/visitors_scope.h"

#include "bloc/clients_on_site/clients_on_site_screens.h"
#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h"
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_bloc_factory.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/clients_on_site/clients_on_site_repository.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/events/events_repository.h"
#include "repositories/repository_scope.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

VisitorsScope::VisitorsScope(RepositoryScope& r, TelephonyDataStoreRepository& telephony, VoIPBloc& voip)
{
    auto& vistrelInfo = r.get<VistrelInfoRepository>();
    auto& events = r.get<EventsRepository>();
    crmPanels_ = std::make_unique<VistrelInfoCRMBlocFactory>(vistrelInfo, telephony, r.get<UserRepository>(), events);
    vistrelInfo_ = std::make_unique<VistrelInfoTVYBlocFactory>(vistrelInfo, r.get<SettingsRepository>(), events,
                                                               crmPanels_.get());
    VoIPBloc* engine = &voip;
    clientsOnSite_ = std::make_unique<ClientsOnSiteScreens>(
        r.get<ClientsOnSiteRepository>(), r.get<UserRepository>(),
        ClientsOnSiteScreens::Ports{
            .callCount = [engine] { return engine->isClosed() ? 0 : int(engine->state().calls.size()); },
            .dial =
                [engine](const QString& number, const QString& clientId) {
                    if (engine->isClosed())
                        return;
                    CallTheNumberVoipEvent event;
                    event.number = number.toStdString();
                    event.clientId = clientId.toStdString();
                    event.callType = ExtendedCallTypes::outgoing;
                    engine->add(event);
                }});
    ClientsOnSiteScreens* screens = clientsOnSite_.get();
    QObject::connect(engine, &BlocBase::stateChanged, screens, [screens] { screens->notifyCallsChanged(); });
}

VisitorsScope::~VisitorsScope() = default;

} // namespace tvy
