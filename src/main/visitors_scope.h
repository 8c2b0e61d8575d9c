#pragma once

// The main window's visitor screens: the visitor-insight page and panels
// (with the CRM panel the page shows above) and the visitors on the site.
// Made and closed with the core scope.

#include <memory>

namespace tvy {

class ClientsOnSiteScreens;
class RepositoryScope;
class TelephonyDataStoreRepository;
class VistrelInfoCRMBlocFactory;
class VistrelInfoTVYBlocFactory;
class VoIPBloc;

class VisitorsScope {
public:
    // The visitors' rows dial through the call engine.
    VisitorsScope(RepositoryScope& repositories, TelephonyDataStoreRepository& telephony, VoIPBloc& voip);
    ~VisitorsScope();

    VistrelInfoTVYBlocFactory& vistrelInfo() { return *vistrelInfo_; }
    ClientsOnSiteScreens& clientsOnSite() { return *clientsOnSite_; }

private:
    std::unique_ptr<VistrelInfoCRMBlocFactory> crmPanels_;
    std::unique_ptr<VistrelInfoTVYBlocFactory> vistrelInfo_;
    std::unique_ptr<ClientsOnSiteScreens> clientsOnSite_;
};

} // namespace tvy
