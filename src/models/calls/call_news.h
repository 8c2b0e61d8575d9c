#pragma once

// What the user agent reports, as signals on the thread that owns it. The SIP
// agent's data provider owns one and emits into it; the call engine connects
// to it through its SIP gateway.

#include "models/calls/call_session.h"

#include <QObject>

#include <memory>

namespace tvy::calls {

class CallNews final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void transportStateChanged(tvy::calls::TransportState state, const tvy::calls::Cause& cause);
    void registrationStateChanged(tvy::calls::RegistrationState state, const tvy::calls::Cause& cause);
    // The same call is the same CallSession object at every report.
    void callStateChanged(const std::shared_ptr<tvy::calls::CallSession>& session,
                          const tvy::calls::CallStateEvent& event);
    void newMessage(const tvy::calls::CallMessage& request);
    void newReinvite(const std::shared_ptr<tvy::calls::CallSession>& session);
};

} // namespace tvy::calls
