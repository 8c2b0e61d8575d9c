#pragma once

// The call engine and the SMS chats as the dial pad sees them, recording
// what the pad asks.

#include "bloc/dialer/dialer_ports.h"

#include <string>
#include <utility>
#include <vector>

namespace tvy::test {

class FakeDialerCalls final : public DialerCalls {
public:
    int calls = 0;
    std::vector<std::string> dialled;
    std::string tones; // every tone sent, in order
    int callCount() const override { return calls; }
    void callTheNumber(const std::string& number) override { dialled.push_back(number); }
    void sendDtmf(const std::string& tone) override { tones += tone; }
};

class FakeSmsChats final : public SmsChats {
public:
    std::vector<std::pair<std::string, std::string>> opened; // client id, number
    void openSmsMessengerDialog(const std::string& clientId, const std::string& phoneNumber) override
    {
        opened.emplace_back(clientId, phoneNumber);
    }
};

} // namespace tvy::test
