#pragma once

// A signed-in agent (messenger id "k-1001") of project 1001 whose messenger
// is the fake platform's stateful messenger: dialog "d-1" on Telegram with a
// long history, and the closed dialog "d-closed". Controllers get the real
// messenger repository over it, recorded media ports and a listener
// registrar that keeps the records for the test to call.

#include "bloc/messenger_dialog/messenger_dialog_chat_bloc.h"
#include "chat_fakes.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/user/user_repository.h"
#include "support/crm_fixture.h"
#include "support/fake_platform/fake_messenger.h"

#include <memory>
#include <vector>

namespace tvy::test {

class RecordingRegistrar : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener> l) override { listeners.push_back(std::move(l)); }
    void removeListener(const std::shared_ptr<EventsListener>& l) override
    {
        std::erase(listeners, l);
    }
    std::vector<std::shared_ptr<EventsListener>> listeners;
};

struct ChatFixture {
    using json = nlohmann::ordered_json;

    // `extraDialogs` join the two dialogs above.
    static json scenario(int generated, const json& extraDialogs = json::array())
    {
        json s = json{
            {"projectId", CrmFixture::kProjectId},
            {"managers", json::array({json{{"ketuId", "k-1001"}, {"name", "Demo Agent"}}})},
            {"templates",
             json{{"templates", json::array({json{{"id", "t-1"},
                                                  {"name", "Greeting"},
                                                  {"texts", json::array({json{{"language", "en"},
                                                                              {"text", "Hello!"},
                                                                              {"default", true}}})}}})},
                  {"languagesList", json::array({"en"})}}},
            {"dialogs",
             json::array({json{{"id", "d-1"},
                               {"channel", "telegram"},
                               {"manager", "k-1001"},
                               {"userName", "olena_k"},
                               {"fio", "Olena K"},
                               {"generatedMessages", generated},
                               {"messages", json::array({json{{"from", "client"}, {"text", "Is my parcel here?"}}})}},
                          json{{"id", "d-closed"},
                               {"channel", "viber"},
                               {"state", "closed"},
                               {"manager", "k-1001"},
                               {"userName", "ivan"},
                               {"messages", json::array({json{{"from", "client"}, {"text", "Thanks, bye"}}})}}})}};
        for (const json& d : extraDialogs)
            s["dialogs"].push_back(d);
        return s;
    }

    explicit ChatFixture(int generated = 60, const json& extraDialogs = json::array())
        : messenger(scenario(generated, extraDialogs)),
          repo(*crm.users,
               std::make_unique<MessengerAPIDataProvider>([this] { return crm.fake.rpcUrl("ketu"); },
                                                          [this] { return crm.fake.rpcUrl("tvyBackendApi"); }),
               *crm.miniCrmProvider),
          users(*crm.users, nullptr, std::make_unique<CustomStatusDataProvider>([] { return QString(); }),
                std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5))),
          sender(repo)
    {
        messenger.install(crm.fake);
        User u = crm.storedUser();
        u.ketuId = "k-1001";
        await(crm.users->setUser(u));
        setClock(&clock);
    }
    ~ChatFixture() { setClock(nullptr); }

    std::unique_ptr<MessengerDialogChatBloc> open(const std::string& dialogId = "d-1", bool canSend = true,
                                                  bool closed = false)
    {
        MessengerDialogChatArgs args{dialogId, "", MessengerIntegrations::telegram, canSend, "", closed, "", "", ""};
        args.channelName = "telegram";
        args.userName = "olena_k";
        auto bloc = makeBloc<MessengerDialogChatBloc>(args, users, repo, media, sender, events, visitors);
        QObject::connect(bloc.get(), &MessengerDialogChatBloc::presented,
                         [this](const QString& text, ui::SnackBarType) { alerts.push_back(text); });
        bloc->add(MessengerDialogStartEvent{});
        return bloc;
    }
    // Opens and waits for the loaded chat.
    std::unique_ptr<MessengerDialogChatBloc> loaded(const std::string& dialogId = "d-1", bool canSend = true,
                                                    bool closed = false)
    {
        auto bloc = open(dialogId, canSend, closed);
        if (!spinUntil([&] { return bloc->status() == MessengerDialogChatBloc::Status::Loaded &&
                                    bloc->items()->rowCount() > 0; }))
            throw std::runtime_error("chat did not load");
        return bloc;
    }
    std::size_t calls(const char* method) const { return crm.fake.rpcCalls(method).size(); }
    json lastParams(const char* method) const { return crm.fake.rpcCalls(method).back().data["params"]; }
    static const MessengerDialogLoadedState& state(const MessengerDialogChatBloc& bloc)
    {
        return std::get<MessengerDialogLoadedState>(bloc.state());
    }

    CrmFixture crm;
    FakeMessenger messenger;
    MessengerAPIRepository repo;
    UserRepository users;
    FakeChatMedia media;
    MessengerRepositoryChatSender sender;
    RecordingRegistrar events;
    NoVisitorInsight visitors;
    FakeClock clock;
    std::vector<QString> alerts;
};

} // namespace tvy::test
