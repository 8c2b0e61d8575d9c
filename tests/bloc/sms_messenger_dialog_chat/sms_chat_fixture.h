#pragma once

// A signed-in agent (messenger id "k-1001") of project 1001 over the fake
// platform's messenger: SMS integrations and numbers as each test sets them,
// the open SMS dialog "sms-a" with +380501112233 from the own number
// +14155550100, and the phone +380509998877 with no dialog. Controllers get
// the real messenger repository, a scripted client lookup and call table,
// and a listener registrar that keeps the records for the test to call.

#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"
#include "data_providers/api_data_providers/messenger_api_data_provider.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/user/user_repository.h"
#include "support/crm_fixture.h"
#include "support/event_loop.h"
#include "support/fake_platform/fake_messenger.h"

#include <memory>
#include <vector>

namespace tvy::test {

class KeptListeners : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener> l) override { listeners.push_back(std::move(l)); }
    void removeListener(const std::shared_ptr<EventsListener>& l) override { std::erase(listeners, l); }
    std::vector<std::shared_ptr<EventsListener>> listeners;
};

class ScriptedClients : public SmsChatClients {
public:
    Task<std::optional<Client>> firstClient(std::string phone) override
    {
        asked.push_back(phone);
        if (fail)
            throw std::runtime_error("mini-CRM is down");
        co_return client;
    }
    std::optional<Client> client;
    bool fail = false;
    std::vector<std::string> asked;
};

struct SmsChatFixture {
    using json = nlohmann::ordered_json;
    static constexpr const char* kPhone = "+380501112233";
    static constexpr const char* kNoDialogPhone = "+380509998877";

    static json number(const std::string& alias, const std::string& integration, bool own, bool free)
    {
        return json{{"n_alias", alias}, {"integration", integration}, {"is_own_number", own}, {"is_free_number", free}};
    }
    static json integration(const std::string& name, const std::string& bot, bool enabled = true)
    {
        return json{{"integrationName", name}, {"botName", bot}, {"isEnabled", enabled}};
    }
    static json smsDialog(const std::string& id, const std::string& phone, const std::string& from,
                          const std::string& channel = "telnyx")
    {
        return json{{"id", id},
                    {"channel", channel},
                    {"manager", "k-1001"},
                    {"phone", phone},
                    {"userName", phone},
                    {"smsNumber", from},
                    {"messages", json::array({json{{"from", "manager"}, {"text", "Your order is ready"}},
                                              json{{"from", "client"}, {"text", "Thanks!"}}})}};
    }
    static json scenario()
    {
        return json{{"projectId", CrmFixture::kProjectId},
                    {"managers", json::array({json{{"ketuId", "k-1001"}, {"name", "Demo Agent"}}})},
                    {"dialogs", json::array({smsDialog("sms-a", kPhone, "+14155550100")})},
                    {"integrations", json::array({integration("telnyx", "Telnyx SMS"),
                                                  integration("didww", "DIDWW", false)})},
                    {"smsNumbers", json::array({number("+14155550100", "telnyx", true, false),
                                                number("+14155550101", "telnyx", false, true),
                                                number("+14155550199", "telnyx", false, false)})}};
    }

    explicit SmsChatFixture(json scene = scenario())
        : messenger(scene),
          repo(*crm.users,
               std::make_unique<MessengerAPIDataProvider>([this] { return crm.fake.rpcUrl("ketu"); },
                                                          [this] { return crm.fake.rpcUrl("tvyBackendApi"); }),
               *crm.miniCrmProvider),
          users(*crm.users, nullptr, std::make_unique<CustomStatusDataProvider>([] { return QString(); }),
                std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5)))
    {
        messenger.install(crm.fake);
        User u = crm.storedUser();
        u.ketuId = "k-1001";
        await(crm.users->setUser(u));
        setClock(&clock);
    }
    ~SmsChatFixture() { setClock(nullptr); }

    std::unique_ptr<SMSMessengerDialogChatBloc> open(std::string phone = kPhone,
                                                     std::optional<std::string> dialogId = std::nullopt,
                                                     bool canSend = true, bool closed = false,
                                                     std::optional<MessengerDialogAssignedManager> assigned = {})
    {
        SMSMessengerDialogChatArgs args{phone, dialogId, "", std::move(assigned), canSend, closed};
        SmsChatCalls calls{[this] { return callCount; }, [this](const std::string& n) { dialled.push_back(n); }};
        auto bloc = makeBloc<SMSMessengerDialogChatBloc>(args, users, repo, events, clients, calls);
        QObject::connect(bloc.get(), &SMSMessengerDialogChatBloc::presented,
                         [this](const QString& text, int, bool link) {
                             alerts.push_back(text);
                             links.push_back(link);
                         });
        bloc->add(SMSMessengerDialogChatLoadEvent{{}, phone, dialogId});
        return bloc;
    }
    // Opens and waits for the first state past loading.
    std::unique_ptr<SMSMessengerDialogChatBloc> settled(std::string phone = kPhone,
                                                        std::optional<std::string> dialogId = std::nullopt,
                                                        bool canSend = true, bool closed = false,
                                                        std::optional<MessengerDialogAssignedManager> assigned = {})
    {
        auto bloc = open(std::move(phone), std::move(dialogId), canSend, closed, std::move(assigned));
        if (!spinUntil([&] { return bloc->status() != SMSMessengerDialogChatBloc::Status::Loading; }))
            throw std::runtime_error("SMS chat did not settle");
        return bloc;
    }
    std::size_t calls(const char* method) const { return crm.fake.rpcCalls(method).size(); }
    json lastParams(const char* method) const { return crm.fake.rpcCalls(method).back().data["params"]; }
    static const SMSMessengerDialogChatLoadedState& state(const SMSMessengerDialogChatBloc& bloc)
    {
        return std::get<SMSMessengerDialogChatLoadedState>(bloc.state());
    }

    CrmFixture crm;
    FakeMessenger messenger;
    MessengerAPIRepository repo;
    UserRepository users;
    ScriptedClients clients;
    KeptListeners events;
    FakeClock clock;
    int callCount = 0;
    std::vector<std::string> dialled;
    std::vector<QString> alerts;
    std::vector<bool> links;
};

} // namespace tvy::test
