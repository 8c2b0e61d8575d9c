#include "bloc/messenger/dialog_rows.h"

#include <algorithm>

namespace tvy::dialog_rows {

const MessengerDialog* findById(const Rows& rows, const std::string& id)
{
    auto it = std::find_if(rows.begin(), rows.end(), [&](const MessengerDialog& d) { return d.id == id; });
    return it == rows.end() ? nullptr : &*it;
}

const MessengerDialog* findByExternalChatId(const Rows& rows, const std::string& externalChatId)
{
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const MessengerDialog& d) { return d.externalChatId == externalChatId; });
    return it == rows.end() ? nullptr : &*it;
}

Rows without(Rows rows, const std::string& id)
{
    std::erase_if(rows, [&](const MessengerDialog& d) { return d.id == id; });
    return rows;
}

Rows mergeWithTail(const Rows& page, const std::optional<Rows>& tail)
{
    if (!tail || page.size() >= tail->size())
        return page;
    Rows merged = page;
    for (const MessengerDialog& d : *tail)
        if (!findById(page, d.id))
            merged.push_back(d);
    return merged;
}

Rows mergePage(const Rows& current, const Rows& page)
{
    Rows merged = current;
    for (const MessengerDialog& d : page)
        if (!findById(merged, d.id))
            merged.push_back(d);
    return merged;
}

Rows read(Rows rows, const std::string& id, bool* changed)
{
    for (MessengerDialog& d : rows)
        if (d.id == id && d.unreadCount != 0) {
            d.unreadCount = 0;
            if (changed)
                *changed = true;
        }
    return rows;
}

Rows withDraft(Rows rows, const Draft& draft, bool& changed)
{
    for (MessengerDialog& d : rows) {
        if (d.id != draft.dialogId)
            continue;
        if (draft.text && !draft.text->empty()) {
            d.draftText = draft.text;
        } else {
            d.draftText.reset();
            d.lastMessage = draft.lastMessage.value_or("");
            d.direction = draft.direction.value_or(d.direction);
            d.lastMessageTime = draft.lastMessageTime;
        }
        changed = true;
    }
    return rows;
}

MessengerProjectDialogsResult changedOpened(Rows rows, std::int64_t total, std::size_t rowsBefore, bool hasMore)
{
    MessengerProjectDialogsResult r;
    r.total = std::int64_t(rows.size()) + total - std::int64_t(rowsBefore);
    r.hasMore = hasMore;
    r.dialogs = std::move(rows);
    return r;
}

std::int64_t badge(const MessengerProjectDialogsResult& page, std::int64_t queued, const std::string& openChat)
{
    std::int64_t unread = 0;
    if (page.totalUnreadCount) {
        unread = *page.totalUnreadCount;
    } else {
        for (const MessengerDialog& d : page.dialogs)
            unread += d.unreadCount;
    }
    const MessengerDialog* open = openChat.empty() ? nullptr : findById(page.dialogs, openChat);
    return unread + queued - (open ? open->unreadCount : 0);
}

} // namespace tvy::dialog_rows
