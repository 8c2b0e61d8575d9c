#pragma once

// What the user agent reports, as signals on the thread that owns it. The SIP
// agent's data provider owns one CallNews and emits into it; the call engine
// connects to it through its SIP gateway. A transfer's progress comes on the
// ReferSubscriber its request answered.

#include "models/calls/call_session.h"

#include <QObject>

#include <memory>
#include <string>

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

// The progress of a transfer we asked for: the request's own answer, then
// the far side's reports.
class ReferSubscriber final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void requestSucceeded(int status);
    void requestFailed(const tvy::calls::Cause& cause);
    void trying(int status, const std::string& reason);   // 100
    void progress(int status, const std::string& reason); // 1xx
    void accepted(int status, const std::string& reason); // 2xx
    void failed(const tvy::calls::Cause& cause);          // >= 300
};

} // namespace tvy::calls
