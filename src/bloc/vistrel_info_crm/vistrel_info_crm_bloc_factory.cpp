/*
 * Hands each panel a controller built on one shared set of repositories, which are held by
 * reference and must outlive the factory and what it makes.
 */
#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h"

#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc.h"

namespace tvy {

VistrelInfoCRMBlocFactory::VistrelInfoCRMBlocFactory(VistrelInfoRepository& vistrelInfo,
                                                     TelephonyDataStoreRepository& telephony, UserRepository& users,
                                                     EventsListenerRegistrar& events, QObject* parent)
    : QObject(parent), vistrelInfo_(vistrelInfo), telephony_(telephony), users_(users), events_(events)
{
}

VistrelInfoCRMBloc* VistrelInfoCRMBlocFactory::create(const QString& number, bool useCachedData, QObject* owner) const
{
    auto bloc = makeBloc<VistrelInfoCRMBloc>(number, vistrelInfo_, telephony_, users_, events_, useCachedData);
    // The parent deletes the controller; it also keeps QML from taking ownership, as it does with
    // parentless objects returned by invokable methods.
    bloc->setParent(owner);
    return bloc.release();
}

} // namespace tvy

#include "moc_vistrel_info_crm_bloc_factory.cpp"
