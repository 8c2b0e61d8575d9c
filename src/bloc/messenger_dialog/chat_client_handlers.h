#pragma once

// Who the chat's client is, as a part of the chat controller that owns that
// slice (ChatClientState): the lookup of his number in the CRM after each
// load (the later lookup wins), the CRM data the real-time channel pushes
// for his number, the website he came from, the request for his contact
// details and the agent's request to file him in the CRM. What a lookup
// finds of the chat itself (the client's name, the number he gave) is
// answered for the controller to put into the chat as it is then, so that a
// page or message that came meanwhile stays; a request that fails is
// answered too, and fails the chat. Its word to the agent goes up as
// `presented`. The lookups themselves are ChatClientLookup's and the visitor
// insight's.

#include "bloc/bloc/bloc_part.h"

#ifndef Q_MOC_RUN
#include "base/app_logs.h"
#include "bloc/messenger_dialog/chat_client_lookup.h"
#include "bloc/messenger_dialog/messenger_dialog_state.h"
#include "bloc/messenger_dialog/visitor_insight.h"
#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#endif

namespace tvy {

class MessengerAPIRepository;

class ChatClientHandlers : public SlicePart<ChatClientState> {
    Q_OBJECT

public:
    // The controller's event it adds.
    using Event = std::variant<MessengerDialogCrmDataEvent>;
    struct Ports {
        // The controller's own log tag.
        LogTag tag;
        // The controller's loaded chat; none before it is loaded or after an
        // error.
        std::function<const MessengerDialogLoadedState*()> loaded;
        std::function<void(Event)> add;
        MessengerAPIRepository& messenger;
        ChatClientLookup& client;
        VisitorInsightLookup& visitorInsight;
        std::string dialogId;
        // The number the chat screen opened with; "" for none.
        std::string phone;
        // The web visitor's id; "" for a client who came from elsewhere.
        std::string googleClientId;
    };
    // What changes in the chat itself: the client's name, the number he gave.
    using ChatChanges = std::optional<MessengerDialogChat::Changes>;
    // A request that failed: the chat fails with the error's message as an
    // alert.
    struct Failure {
        const char* handler;
        std::exception_ptr error;
    };

    explicit ChatClientHandlers(Ports ports) : ports_(std::move(ports)) {}
    ChatClientHandlers(const ChatClientHandlers&) = delete;
    ChatClientHandlers& operator=(const ChatClientHandlers&) = delete;

    // CRM data the real-time channel pushed for `number`: merged in when it is
    // this chat's client's.
    void pushed(const std::string& number, const nlohmann::ordered_json& data);
    // A freshly loaded chat: what the CRM knows of its client is asked anew.
    // The page the visitor came from stays: it is asked once per chat.
    void forget() { show({.visitorWebsite = state().visitorWebsite}); }

    ChatChanges handle(const MessengerDialogCrmDataEvent& event);
    Task<ChatChanges> handle(const MessengerDialogUpdateCrmDataEvent& event);
    Task<std::optional<Failure>> handle(const MessengerDialogCreateEntityInCRMEvent& event);
    Task<void> handle(const MessengerDialogLoadVisitorWebsiteEvent& event);
    Task<std::optional<Failure>> handle(const MessengerDialogRequestContactDetailsEvent& event);

Q_SIGNALS:
    void presented(const tvy::MessengerDialogSnackBarEvent& event);

private:
    void alert(const MessengerDialogSnackBarEvent& event)
    {
        if (!closed())
            Q_EMIT presented(event);
    }

    Ports ports_;
};

} // namespace tvy
