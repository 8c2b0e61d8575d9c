#pragma once

// Makes the visitors-on-site screen's controller each time the tab is shown
// and closes it with the tab; carries the call engine's side the rows need
// (the number of calls for the call button's limit, and dialling).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tvy {

class ClientsOnSiteBloc;
class ClientsOnSiteRepository;
class UserRepository;

class ClientsOnSiteScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    Q_PROPERTY(int callCount READ callCount NOTIFY callsChanged)
public:
    struct Ports {
        std::function<int()> callCount;
        std::function<void(const QString& number, const QString& clientId)> dial;
    };
    ClientsOnSiteScreens(ClientsOnSiteRepository& clientsOnSite, UserRepository& users, Ports ports,
                         QObject* parent = nullptr);

    // A controller with its first load queued, owned by `page`.
    Q_INVOKABLE tvy::ClientsOnSiteBloc* create(QObject* page);
    Q_INVOKABLE void dial(const QString& number, const QString& clientId);
    int callCount() const { return ports_.callCount ? ports_.callCount() : 0; }
    void notifyCallsChanged() { emit callsChanged(); }

Q_SIGNALS:
    void callsChanged();

private:
    ClientsOnSiteRepository& clientsOnSite_;
    UserRepository& users_;
    Ports ports_;
};

} // namespace tvy
