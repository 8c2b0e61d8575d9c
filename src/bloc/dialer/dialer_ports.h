#pragma once

// What the dial pad asks of the rest of the application, as narrow as it uses
// it: the call engine (how many calls it holds, a call, a key tone) and the
// messenger's SMS chats.

#include <string>

namespace tvy {

class DialerCalls {
public:
    virtual ~DialerCalls() = default;
    // The calls in the engine's call table.
    virtual int callCount() const = 0;
    // An ordinary outgoing call without a client.
    virtual void callTheNumber(const std::string& number) = 0;
    // One key tone for the active call (nothing without a call).
    virtual void sendDtmf(const std::string& tone) = 0;
};

class SmsChats {
public:
    virtual ~SmsChats() = default;
    // Opens the SMS chat of the number: the only open one, a choice among
    // several, or a new one for the client ("" when none).
    virtual void openSmsMessengerDialog(const std::string& clientId, const std::string& phoneNumber) = 0;
};

} // namespace tvy
