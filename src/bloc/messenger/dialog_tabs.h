#pragma once

// The three tabs of the dialog list ("My chats", "All", "Closed") as one
// type: where each tab's list, total, channel, paging and loading flags live
// in the loaded state, what the page shows of a tab besides its rows, and
// the tab models the page draws, fed from each new state. "All" and "Closed"
// load alike; all three page alike.

#include "bloc/messenger/messenger_dialog_list_model.h"
#include "bloc/messenger/messenger_state.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

class DialogTabs {
public:
    using Loaded = MessengerLoadedState;
    using Channel = MessengerProjectDialogChannel;
    using Tab = MessengerScopeTab;

    // Where one tab lives in the loaded state.
    struct Fields {
        Tab tab;
        const char* load; // the handlers' names in the log
        const char* loadMore;
        std::vector<MessengerDialog> Loaded::*dialogs;
        std::int64_t Loaded::*total;
        bool Loaded::*hasMore;
        Channel Loaded::*channel;
        bool Loaded::*loadingMore;
        // None on "My chats": it is loaded with the page and never dated.
        bool Loaded::*hasLoaded;
        std::optional<QDateTime> Loaded::*updatedAt;
    };
    static const Fields& of(Tab tab);

    // `fetchMore` asks for a tab's next page, as the agent scrolls.
    explicit DialogTabs(std::function<void(Tab)> fetchMore);

    MessengerDialogListModel* model(Tab tab);
    // What the page shows of a tab besides its rows.
    static MessengerDialogListModel::Info info(Tab tab, const Loaded& s);
    // Hands the state's lists and tab infos to the tab models.
    void show(const Loaded& s);

    // Whether the tab's next page may be asked for: its list is loaded, has
    // more and none is loading.
    static bool canLoadMore(Tab tab, const Loaded& s);
    // The tab's rows, total and has-more flag as a page has them.
    static void setRows(Loaded& s, Tab tab, const MessengerProjectDialogsResult& page);
    // The tab's first page on `channel`, loaded now (a page on its way
    // still lands after it).
    static void setFirstPage(Loaded& s, Tab tab, Channel channel, const MessengerProjectDialogsResult& page,
                             const QDateTime& now);
    // A further page after the tab's rows.
    static void addPage(Loaded& s, Tab tab, const MessengerProjectDialogsResult& page);
    // The SMS and chat totals of "My chats" as a page counts them; a page
    // without them leaves them as they were.
    static void setOpenedCounts(Loaded& s, const MessengerProjectDialogsResult& page);
    // A full load's state: "My chats" as its first page has them, the queue
    // count and access, and the other tabs' rows of `before`, shown as
    // loading until their own load ends.
    static Loaded afterFullLoad(const Loaded& before, Channel channel, const MessengerProjectDialogsResult& page,
                                std::int64_t queued, bool hasAccess);
    // The tab without the dialog, its total less the rows dropped.
    static void drop(Loaded& s, Tab tab, const std::string& dialogId);
    // Access to the project's dialogs lost: "All" and "Closed" hold nothing.
    static void clearLocked(Loaded& s);
    // The events of the page's verbs on a tab, by the view's numbers (tab:
    // mine, all, closed; channel: all, SMS, chat, any other all): its list
    // anew on a channel, and its next page. None for a tab it has not.
    using Reload = std::variant<MessengerLoadOpenedDialogsEvent, MessengerLoadProjectDialogsEvent,
                                MessengerLoadClosedDialogsEvent>;
    static std::optional<Reload> reload(int tab, int channel);
    using More = std::variant<MessengerLoadMoreOpenedDialogsEvent, MessengerLoadMoreProjectDialogsEvent,
                              MessengerLoadMoreClosedDialogsEvent>;
    static std::optional<More> more(int tab);
    // The dialog in any tab's loaded rows; none when no tab holds it.
    static const MessengerDialog* find(const Loaded& s, const std::string& dialogId);
    // What the page shows, in a line of the log.
    static std::string summary(const Loaded& s);

private:
    MessengerDialogListModel mine_{false};
    MessengerDialogListModel all_{false};
    MessengerDialogListModel closed_{true};
};

} // namespace tvy
