#pragma once

// What the agent does to a dialog at the messenger service, closing it or
// transferring it to a manager (himself included), and what the service's
// answer tells him: the alert of a close that failed (and why), the notice
// or alert of a transfer, the alert of a transfer refused because the dialog
// went back to the queue meanwhile. The controller shows them and changes
// its lists.

#include "bloc/messenger/messenger_ports.h"

#include <QString>

#include <optional>
#include <string>

namespace tvy {

class DialogActions {
public:
    DialogActions(MessengerListSource& source, const User& user) : source_(source), user_(user) {}

    // Whether the service closed the dialog; the alert when it did not.
    struct Closed {
        bool success = false;
        QString alert;
    };
    Task<Closed> close(std::string dialogId);

    // A transfer to the agent himself takes the dialog into his own list.
    bool isSelf(const std::string& toManagerId) const { return user_.ketuId && toManagerId == *user_.ketuId; }
    // Whether the service transferred the dialog, whether it answered at
    // all, and what the agent is told. A dialog the agent took himself comes
    // with the first page of his dialogs after it (none when that failed,
    // logged).
    struct Transferred {
        bool success = false;
        bool answered = false;
        QString text;
        std::optional<MessengerProjectDialogsResult> mine;
    };
    Task<Transferred> transfer(std::string dialogId, std::string toManagerId, std::optional<std::string> message);
    // The alert of a transfer that failed because the dialog was returned
    // to the queue meanwhile.
    static QString returnedToQueue();

private:
    MessengerListSource& source_;
    const User& user_;
};

} // namespace tvy
