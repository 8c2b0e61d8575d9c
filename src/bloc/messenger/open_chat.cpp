/*
 * Settles which dialog the open chat belongs to, where its data comes from and whether the agent
 * may write, without keeping a copy of its own.
 */
#include "bloc/messenger/open_chat.h"

#include "bloc/messenger/dialog_rows.h"
#include "bloc/messenger/dialog_tabs.h"

namespace tvy {

bool OpenChat::leave(const std::string& dialogId)
{
    // The empty id is refused first, since it would equal the stored id when no chat is open.
    if (dialogId.empty() || window_.openChatDialogId() != dialogId)
        return false;
    clear();
    return true;
}

const MessengerDialog* OpenChat::find(const MessengerLoadedState* s, const std::string& dialogId) const
{
    const MessengerDialog* d = s ? DialogTabs::find(*s, dialogId) : nullptr;
    // A dialog found by its client may lie beyond the loaded pages.
    return d ? d : links_.found(dialogId);
}

bool OpenChat::canSend(const MessengerLoadedState* s, const MessengerDialog& dialog) const
{
    const bool mine = s && dialog_rows::findById(s->openedDialogs, dialog.id);
    return !dialog.closedAt && (mine || dialog.isAssignedTo(user_.ketuId));
}

} // namespace tvy
