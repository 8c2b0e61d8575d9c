#pragma once

// Makes the visitor panels' controllers over the application's repositories:
// a panel asks it for its own controller, which lives as long as the panel.
// It also carries the CRM panels' factory, which the visitor page shows above.

#include <QObject>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h")

namespace tvy {

class EventsListenerRegistrar;
class SettingsRepository;
class VistrelInfoCRMBlocFactory;
class VistrelInfoRepository;
class VistrelInfoTVYBloc;

class VistrelInfoTVYBlocFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope that hosts the panels")
    Q_PROPERTY(tvy::VistrelInfoCRMBlocFactory* crmPanels READ crmPanels CONSTANT)
public:
    VistrelInfoTVYBlocFactory(VistrelInfoRepository& vistrelInfo, SettingsRepository& settings,
                              EventsListenerRegistrar& events, VistrelInfoCRMBlocFactory* crmPanels,
                              QObject* parent = nullptr);

    // A started controller, owned by `owner` (the panel).
    Q_INVOKABLE tvy::VistrelInfoTVYBloc* create(QObject* owner) const;
    VistrelInfoCRMBlocFactory* crmPanels() const { return crmPanels_; }

private:
    VistrelInfoRepository& vistrelInfo_;
    SettingsRepository& settings_;
    EventsListenerRegistrar& events_;
    VistrelInfoCRMBlocFactory* crmPanels_;
};

} // namespace tvy
