#pragma once

// The call history's repositories over the contact book fixture: the own,
// missed and AI voice agent calls served by the fake platform's history,
// default call-history settings stored. Tests that include it link
// telvoy_repositories and telvoy_fake_platform.

#include "support/contact_book_fixture.h"
#include "support/fake_platform/fake_call_history.h"

#include "data_providers/backend/ai_voice_agent_data_provider.h"
#include "data_providers/backend/call_history_data_provider.h"
#include "data_providers/store/settings_data_provider.h"
#include "models/events/events_listener.h"
#include "repositories/call_history/ai_voice_agent_repository.h"
#include "repositories/call_history/call_history_repository.h"

#include <algorithm>

namespace tvy::test {

// Keeps the records a controller registers and calls them on demand.
class RecordingEvents final : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener> listener) override { listeners.push_back(std::move(listener)); }
    void removeListener(const std::shared_ptr<EventsListener>& listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    std::vector<std::shared_ptr<EventsListener>> listeners;
};

class CallHistoryFixture : public ContactBookFixture {
public:
    using json = nlohmann::ordered_json;

    CallHistoryFixture()
    {
        history.install(fake);
        history.addProject({kProjectId, kAuthKey, "1001", {}, {}, {}, json::object(), {}, "Agent", {}, json::object()});
        settings = std::make_unique<SettingsDataProvider>(*storage);
        await(settings->setDefaultSettings());
        callHistoryProvider = std::make_unique<CallHistoryDataProvider>([this] { return fake.serviceUrl("api"); },
                                                                        [this] { return fake.serviceUrl("reportsApi"); });
        aiProvider = std::make_unique<AiVoiceAgentDataProvider>(
            [this] { return fake.serviceUrl("aiVoiceAgentBridgeApi"); });
        callHistory = std::make_unique<CallHistoryRepository>(*users, *settings, *callHistoryProvider, contactBook.get());
        aiVoiceAgent = std::make_unique<AiVoiceAgentRepository>(*users, *settings, *aiProvider, contactBook.get());
    }

    FakeCallHistory::Project& calls() { return *history.project(kProjectId); }
    void setCallsLimit(const std::string& limit)
    {
        Settings s = *settings->getSettings();
        s.callHistorySettings.callsLimit = limit;
        await(settings->setSettings(s));
    }
    // An own call "minutesAgo" back.
    static json myCall(int minutesAgo, std::string caller, std::string disposition = "ANSWERED",
                       std::string callType = "in", std::string uniqueId = "")
    {
        return {{"minutesAgo", minutesAgo}, {"client_id", ""},          {"caller", caller},
                {"dst", "1001"},            {"disposition", disposition}, {"billsec", 30},
                {"call_type", callType},    {"client_name", ""},        {"klvr_contact_id", 0},
                {"uniqueid", uniqueId}};
    }
    static json missedCall(int minutesAgo, std::string client, std::string uniqueId = "", bool own = false)
    {
        return {{"minutesAgo", minutesAgo}, {"own", own},         {"client_id", ""},
                {"client", client},         {"dst", "1001"},      {"call_type", "in"},
                {"scheme_name", "Main"},    {"disposition", "NO ANSWER"}, {"client_name", ""},
                {"klvr_contact_id", "0"},   {"uniqueid", uniqueId}};
    }
    static json aiCall(int minutesAgo, std::string uniqueId, std::string status = "SUCCESS",
                       std::string clientNumber = "+380501112233")
    {
        return {{"minutesAgo", minutesAgo}, {"uniqueId", uniqueId},       {"status", status},
                {"clientNumber", clientNumber}, {"clientName", ""},       {"schemeName", "AI receptionist"}};
    }

    FakeCallHistory history;
    std::unique_ptr<SettingsDataProvider> settings;
    std::unique_ptr<CallHistoryDataProvider> callHistoryProvider;
    std::unique_ptr<AiVoiceAgentDataProvider> aiProvider;
    std::unique_ptr<CallHistoryRepository> callHistory;
    std::unique_ptr<AiVoiceAgentRepository> aiVoiceAgent;
};

} // namespace tvy::test
