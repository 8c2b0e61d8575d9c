#pragma once

// Makes the CRM panel's controllers over the application's repositories: a
// panel asks it for its own controller, which lives as long as the panel.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvy {

class EventsListenerRegistrar;
class TelephonyDataStoreRepository;
class UserRepository;
class VistrelInfoCRMBloc;
class VistrelInfoRepository;

class VistrelInfoCRMBlocFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope that hosts the panels")
public:
    VistrelInfoCRMBlocFactory(VistrelInfoRepository& vistrelInfo, TelephonyDataStoreRepository& telephony,
                              UserRepository& users, EventsListenerRegistrar& events, QObject* parent = nullptr);

    // A started controller for `number`, owned by `owner` (the panel).
    Q_INVOKABLE tvy::VistrelInfoCRMBloc* create(const QString& number, bool useCachedData, QObject* owner) const;

private:
    VistrelInfoRepository& vistrelInfo_;
    TelephonyDataStoreRepository& telephony_;
    UserRepository& users_;
    EventsListenerRegistrar& events_;
};

} // namespace tvy
