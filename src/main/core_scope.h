#pragma once

// The controllers of the main window ("/core"): made when the route is
// entered, closed when it leaves (logout, a registration conflict). Closing
// stops the SIP user agent and withdraws the call notifications.

#include <QObject>

#ifndef Q_MOC_RUN
#include "platform/async/task.h"
#endif

#include <memory>

namespace tvy {

class ContactBookScope;
class RepositoryScope;
class VoIPBloc;
class VoIPCallerLookup;

class CoreScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* voip READ voipObject CONSTANT)
public:
    explicit CoreScope(RepositoryScope& repositories, QObject* parent = nullptr);
    ~CoreScope() override;

    VoIPBloc& voip();
    QObject* voipObject();
    // The caller lookup the engine names its calls with.
    VoIPCallerLookup& callerLookup();
    // The contact book of the main window and its pickers.
    ContactBookScope& contactBook();

    // Closes the controllers; the scope may be deleted once it completed.
    Task<void> close();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace tvy
