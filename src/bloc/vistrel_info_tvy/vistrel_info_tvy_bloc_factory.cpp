#include "bloc/vistrel_info_tvy/vistrel_info_tvy_bloc_factory.h"

#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h"
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_bloc.h"

namespace tvy {

VistrelInfoTVYBlocFactory::VistrelInfoTVYBlocFactory(VistrelInfoRepository& vistrelInfo, SettingsRepository& settings,
                                                     EventsListenerRegistrar& events,
                                                     VistrelInfoCRMBlocFactory* crmPanels, QObject* parent)
    : QObject(parent), vistrelInfo_(vistrelInfo), settings_(settings), events_(events), crmPanels_(crmPanels)
{
}

VistrelInfoTVYBloc* VistrelInfoTVYBlocFactory::create(QObject* owner) const
{
    auto bloc = makeBloc<VistrelInfoTVYBloc>(vistrelInfo_, settings_, events_);
    bloc->setParent(owner);
    return bloc.release();
}

} // namespace tvy

#include "moc_vistrel_info_tvy_bloc_factory.cpp"
