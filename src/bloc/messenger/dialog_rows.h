#pragma once

// What the dialog list does to its rows: finding a dialog, dropping one,
// putting a fresh first page over the rows loaded below it, appending a
// further page, clearing a row's unread counter, writing a draft or a
// restored last message into a row, and the unread total the main window's
// badge shows. Plain functions over lists; the controller keeps the lists.

#include "models/messenger/messenger_dialog.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy::dialog_rows {

using Rows = std::vector<MessengerDialog>;

const MessengerDialog* findById(const Rows& rows, const std::string& id);
const MessengerDialog* findByExternalChatId(const Rows& rows, const std::string& externalChatId);
Rows without(Rows rows, const std::string& id);

// A fresh first page over the rows loaded below it: the page alone when it
// is at least as long as the tail, else the page and every tail dialog that
// the page does not hold.
Rows mergeWithTail(const Rows& page, const std::optional<Rows>& tail);
// A further page after the loaded rows, without repeating a dialog.
Rows mergePage(const Rows& current, const Rows& page);

// The rows with the dialog's unread counter at 0; `changed` tells whether a
// counter was not 0 before.
Rows read(Rows rows, const std::string& id, bool* changed = nullptr);

// A draft the repository announces: a non-empty draft text goes into the
// dialog's row; without one the row loses its draft and shows the last
// message to restore (none: empty, without a time).
struct Draft {
    std::string dialogId;
    std::optional<std::string> text;
    std::optional<std::string> lastMessage;
    std::optional<MessengerDialogChatMessageDirection> direction;
    std::optional<QDateTime> lastMessageTime;
};
// The rows with the draft written into the dialog's row; `changed` tells
// whether the rows hold the dialog.
Rows withDraft(Rows rows, const Draft& draft, bool& changed);

// What the opened list's cache holds after a change of its rows outside a
// load: the rows, the total moved by as many rows as were added or dropped,
// the has-more flag as it was.
MessengerProjectDialogsResult changedOpened(Rows rows, std::int64_t total, std::size_t rowsBefore, bool hasMore);

// The unread badge: the page's unread total (its own or the rows' sum) and
// the queued dialogs, less the unread messages of the dialog whose chat is
// open ("" when none).
std::int64_t badge(const MessengerProjectDialogsResult& page, std::int64_t queued, const std::string& openChat);

} // namespace tvy::dialog_rows
