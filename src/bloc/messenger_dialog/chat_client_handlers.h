#pragma once

// Who the chat's client is, as events of the chat controller: the lookup of
// his number in the CRM after each load (the later lookup wins), the CRM data
// the real-time channel pushes for his number, the website he came from, the
// request for his contact details and the agent's request to file him in the
// CRM. What is found goes into the chat as it is now, so that a page or
// message that came meanwhile stays. The lookups themselves are
// ChatClientLookup's and the visitor insight's.

#include "base/app_logs.h"
#include "bloc/bloc/emit_changed.h"
#include "bloc/messenger_dialog/chat_client_lookup.h"
#include "bloc/messenger_dialog/messenger_dialog_state.h"
#include "bloc/messenger_dialog/visitor_insight.h"
#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <string>
#include <variant>

namespace tvy {

class MessengerAPIRepository;

class ChatClientHandlers {
public:
    using State = MessengerDialogState;
    // The controller's event it adds.
    using Event = std::variant<MessengerDialogCrmDataEvent>;
    struct Ports {
        // The controller's own log tag.
        LogTag tag;
        std::function<const State&()> state;
        std::function<void(Event)> add;
        // An alert bar, from a handler or not.
        std::function<void(const MessengerDialogSnackBarEvent& event)> alert;
        // From a handler: the chat fails with the error's message as an alert.
        std::function<void(const char* handler, std::exception_ptr error, Emitter<State>& emitter)> failed;
        MessengerAPIRepository& messenger;
        ChatClientLookup& client;
        VisitorInsightLookup& visitorInsight;
        std::string dialogId;
        // The number the chat screen opened with; "" for none.
        std::string phone;
        // The web visitor's id; "" for a client who came from elsewhere.
        std::string googleClientId;
    };

    explicit ChatClientHandlers(Ports ports) : ports_(std::move(ports)) {}
    ChatClientHandlers(const ChatClientHandlers&) = delete;
    ChatClientHandlers& operator=(const ChatClientHandlers&) = delete;

    // CRM data the real-time channel pushed for `number`: merged in when it is
    // this chat's client's.
    void pushed(const std::string& number, const nlohmann::ordered_json& data);

    void handle(const MessengerDialogCrmDataEvent& event, Emitter<State>& emitter);
    Task<void> handle(const MessengerDialogUpdateCrmDataEvent& event, Emitter<State>& emitter);
    Task<void> handle(const MessengerDialogCreateEntityInCRMEvent& event, Emitter<State>& emitter);
    Task<void> handle(const MessengerDialogLoadVisitorWebsiteEvent& event, Emitter<State>& emitter);
    Task<void> handle(const MessengerDialogRequestContactDetailsEvent& event, Emitter<State>& emitter);

private:
    const MessengerDialogLoadedState* loaded() const
    {
        return std::get_if<MessengerDialogLoadedState>(&ports_.state());
    }
    // Emits the loaded chat as `change` makes it; nothing without one.
    template <class F>
    void change(Emitter<State>& emitter, F&& change) const
    {
        emitChangedFrom<MessengerDialogLoadedState>(ports_.state(), emitter, std::forward<F>(change));
    }

    Ports ports_;
};

} // namespace tvy
