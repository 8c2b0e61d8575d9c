#pragma once

// The chat the main window shows, as the dialog list keeps it: which dialog
// it is (the main window holds it, for its badge and for the messages read
// as they come), the dialog a chat opens from (a loaded tab's row, or one a
// link found by its client beyond the loaded pages), and whether the agent
// may write in it: a dialog not closed, in his own list or assigned to him.

#include "bloc/messenger/dialog_links.h"
#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/messenger_state.h"

#include <string>

namespace tvy {

class OpenChat {
public:
    OpenChat(MessengerMainWindow& window, const DialogLinks& links, const User& user)
        : window_(window), links_(links), user_(user)
    {
    }

    // The open chat's dialog, "" when none.
    std::string id() const { return window_.openChatDialogId(); }
    void open(const std::string& dialogId) { window_.setOpenChatDialogId(dialogId); }
    void clear() { window_.setOpenChatDialogId(""); }
    // The dialog's chat is left: none is open after it. False, and nothing
    // changes, when the open chat is another dialog's or none.
    bool leave(const std::string& dialogId);

    // The dialog a chat opens from (`s`: the loaded lists, none while they
    // load); none when no tab holds it and no link found it.
    const MessengerDialog* find(const MessengerLoadedState* s, const std::string& dialogId) const;
    bool canSend(const MessengerLoadedState* s, const MessengerDialog& dialog) const;

private:
    MessengerMainWindow& window_;
    const DialogLinks& links_;
    const User& user_;
};

} // namespace tvy
