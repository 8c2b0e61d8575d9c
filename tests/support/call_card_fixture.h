#pragma once

// The call cards' repository over the call history fixture: cards, saves and
// project categories served by the fake platform's history, the SMS question
// by a scripted "getActiveIntegrations". Tests that include it link
// telvoy_repositories and telvoy_fake_platform.

#include "support/call_history_fixture.h"

#include "data_providers/api_data_providers/messenger_api_data_provider.h"
#include "data_providers/backend/call_card_data_provider.h"
#include "repositories/call_card/call_card_repository.h"

namespace tvy::test {

class CallCardFixture : public CallHistoryFixture {
public:
    CallCardFixture()
    {
        calls().categories = {"Sales", "Support", "Spam"};
        calls().agentName = "Iryna Koval";
        setSmsIntegrations(json::array());
        cardProvider = std::make_unique<CallCardDataProvider>([this] { return fake.serviceUrl("reportsApi"); },
                                                              [this] { return fake.serviceUrl("apiV3"); });
        messengerProvider = std::make_unique<MessengerAPIDataProvider>(
            [this] { return fake.serviceUrl("ketu"); }, [this] { return fake.serviceUrl("tvyBackendApi"); });
        callCards = std::make_unique<CallCardRepository>(users.get(), cardProvider.get(), messengerProvider.get());
    }

    void setSmsIntegrations(json integrations)
    {
        fake.rpc("ketu", "getActiveIntegrations", [integrations](const json&) { return integrations; });
    }
    // A card stored on the fake under `uniqueId`.
    void setCard(const std::string& uniqueId, json card) { calls().cards[uniqueId] = std::move(card); }

    std::unique_ptr<CallCardDataProvider> cardProvider;
    std::unique_ptr<MessengerAPIDataProvider> messengerProvider;
    std::unique_ptr<CallCardRepository> callCards;
};

} // namespace tvy::test
