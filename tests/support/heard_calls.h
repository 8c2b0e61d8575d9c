#pragma once

// What the call engine hears of the SIP agent: every report of its call news,
// as a line each ("transport CONNECTED", "registration REGISTERED 200",
// "call FAILED"), with the calls and the MESSAGEs as they came.

#include "models/calls/call_news.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace tvy::test {

struct HeardCalls {
    explicit HeardCalls(calls::CallNews& news)
    {
        QObject::connect(&news, &calls::CallNews::transportStateChanged, &context,
                         [this](calls::TransportState s, const calls::Cause&) {
                             seen.push_back(std::string("transport ") + calls::toString(s));
                         });
        QObject::connect(&news, &calls::CallNews::registrationStateChanged, &context,
                         [this](calls::RegistrationState s, const calls::Cause& c) {
                             seen.push_back(std::string("registration ") + calls::toString(s) + " " +
                                            std::to_string(c.statusCode));
                         });
        QObject::connect(&news, &calls::CallNews::callStateChanged, &context,
                         [this](const std::shared_ptr<calls::CallSession>& call, const calls::CallStateEvent& e) {
                             seen.push_back(std::string("call ") + calls::toString(e.state));
                             sessions.push_back(call);
                         });
        QObject::connect(&news, &calls::CallNews::newMessage, &context,
                         [this](const calls::CallMessage& m) { messages.push_back(m); });
    }

    std::vector<std::string> seen;
    std::vector<std::shared_ptr<calls::CallSession>> sessions;
    std::vector<calls::CallMessage> messages;

private:
    QObject context; // the connections end with this
};

} // namespace tvy::test
