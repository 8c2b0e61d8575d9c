#pragma once

// The main window as the dialog list reports to it: its republished events,
// the open chat's dialog, the unread badge and the readiness for a pending
// dialog link.

#include "bloc/core/core_bloc.h"
#include "bloc/messenger/messenger_ports.h"

namespace tvy {

class CoreBlocMessengerWindow : public MessengerMainWindow {
public:
    explicit CoreBlocMessengerWindow(CoreBloc& core) : core_(core) {}
    std::function<void()> listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener) override
    {
        return core_.listenCoreEvents(std::move(listener));
    }
    std::string openChatDialogId() const override { return core_.currentChatDialogId; }
    void setOpenChatDialogId(std::string dialogId) override { core_.currentChatDialogId = std::move(dialogId); }
    void reportDialogsCount(std::int64_t count) override
    {
        if (!core_.isClosed())
            core_.add(DialogsWSSCoreEvent{count});
    }
    void reportReady() override
    {
        if (!core_.isClosed())
            core_.add(MessengerReadyCoreEvent{});
    }

private:
    CoreBloc& core_;
};

} // namespace tvy
