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

private:
    MessengerDialogListModel mine_{false};
    MessengerDialogListModel all_{false};
    MessengerDialogListModel closed_{true};
};

} // namespace tvy
