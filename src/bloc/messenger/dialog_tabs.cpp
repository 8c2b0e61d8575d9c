#include "bloc/messenger/dialog_tabs.h"

#include "base/helpers/date_time_helper.h"
#include "bloc/messenger/dialog_rows.h"

#include <algorithm>
#include <array>

namespace tvy {

namespace {

using L = MessengerLoadedState;

const DialogTabs::Fields kFields[3]{
    {MessengerScopeTab::mine, "_loadOpenedDialogs", "_loadMoreOpenedDialogs", &L::openedDialogs,
     &L::openedDialogsTotal, &L::openedDialogsHasMore, &L::openedDialogsChannel, &L::isOpenedDialogsLoadingMore,
     nullptr, nullptr},
    {MessengerScopeTab::all, "_loadProjectDialogs", "_loadMoreProjectDialogs", &L::projectDialogs,
     &L::projectDialogsTotal, &L::projectDialogsHasMore, &L::projectDialogsChannel, &L::isProjectDialogsLoadingMore,
     &L::hasLoadedProjectDialogs, &L::projectDialogsUpdatedAt},
    {MessengerScopeTab::closed, "_loadClosedDialogs", "_loadMoreClosedDialogs", &L::archivedDialogs,
     &L::archivedDialogsTotal, &L::archivedDialogsHasMore, &L::archivedDialogsChannel,
     &L::isArchivedDialogsLoadingMore, &L::hasLoadedArchivedDialogs, &L::archivedDialogsUpdatedAt},
};

} // namespace

const DialogTabs::Fields& DialogTabs::of(Tab tab) { return kFields[int(tab)]; }

DialogTabs::DialogTabs(std::function<void(Tab)> fetchMore)
{
    for (const Fields& f : kFields)
        model(f.tab)->onFetchMore([fetchMore, t = f.tab] { fetchMore(t); });
}

MessengerDialogListModel* DialogTabs::model(Tab tab)
{
    switch (tab) {
    case Tab::all:
        return &all_;
    case Tab::closed:
        return &closed_;
    case Tab::mine:
        break;
    }
    return &mine_;
}

MessengerDialogListModel::Info DialogTabs::info(Tab tab, const Loaded& s)
{
    const Fields& f = of(tab);
    const auto& list = s.*f.dialogs;
    const std::int64_t total = s.*f.total;
    const auto counted = [&](std::int64_t all) {
        const auto sms = std::int64_t(std::count_if(list.begin(), list.end(),
                                                     [](const MessengerDialog& d) { return d.isSmsMessengerDialog(); }));
        return std::array<std::int64_t, 3>{all, sms, std::int64_t(list.size()) - sms};
    };
    MessengerDialogListModel::Info info;
    info.hasMore = s.*f.hasMore;
    info.loadingMore = s.*f.loadingMore;
    if (tab == Tab::mine) {
        // Always loaded and never locked; without a total the rows count.
        info.count = total >= 1 ? total : std::int64_t(list.size());
        info.loaded = true;
        info.channelCounts = s.openedDialogsSmsTotal && s.openedDialogsChatTotal
                                 ? std::array<std::int64_t, 3>{*s.openedDialogsSmsTotal + *s.openedDialogsChatTotal,
                                                               *s.openedDialogsSmsTotal, *s.openedDialogsChatTotal}
                                 : counted(info.count);
        return info;
    }
    info.loaded = s.*f.hasLoaded;
    info.locked = !s.hasAccessToAllDialogs;
    // "All" shows its total once loaded; "Closed" shows no count.
    info.count = tab == Tab::all && info.loaded ? total : -1;
    const auto& updatedAt = s.*f.updatedAt;
    info.updatedAt = updatedAt ? DateTimeHelper::formatUpdatedAtTime(*updatedAt) : QString();
    if (info.loaded)
        info.channelCounts = counted(total);
    return info;
}

void DialogTabs::show(const Loaded& s)
{
    for (const Fields& f : kFields) {
        MessengerDialogListModel* m = model(f.tab);
        m->setDialogs(s.*f.dialogs);
        m->setInfo(info(f.tab, s));
    }
}

bool DialogTabs::canLoadMore(Tab tab, const Loaded& s)
{
    const Fields& f = of(tab);
    return (!f.hasLoaded || s.*f.hasLoaded) && s.*f.hasMore && !(s.*f.loadingMore);
}

void DialogTabs::setRows(Loaded& s, Tab tab, const MessengerProjectDialogsResult& page)
{
    const Fields& f = of(tab);
    s.*f.dialogs = page.dialogs;
    s.*f.total = page.total;
    s.*f.hasMore = page.hasMore;
}

void DialogTabs::setFirstPage(Loaded& s, Tab tab, Channel channel, const MessengerProjectDialogsResult& page,
                              const QDateTime& now)
{
    const Fields& f = of(tab);
    setRows(s, tab, page);
    s.*f.channel = channel;
    if (f.hasLoaded)
        s.*f.hasLoaded = true;
    if (f.updatedAt)
        s.*f.updatedAt = now;
}

void DialogTabs::addPage(Loaded& s, Tab tab, const MessengerProjectDialogsResult& page)
{
    const Fields& f = of(tab);
    s.*f.dialogs = dialog_rows::mergePage(s.*f.dialogs, page.dialogs);
    s.*f.total = page.total;
    s.*f.hasMore = page.hasMore;
    s.*f.loadingMore = false;
}

void DialogTabs::setOpenedCounts(Loaded& s, const MessengerProjectDialogsResult& page)
{
    s.openedDialogsSmsTotal = page.smsTotal ? page.smsTotal : s.openedDialogsSmsTotal;
    s.openedDialogsChatTotal = page.chatTotal ? page.chatTotal : s.openedDialogsChatTotal;
}

DialogTabs::Loaded DialogTabs::afterFullLoad(const Loaded& before, Channel channel,
                                             const MessengerProjectDialogsResult& page, std::int64_t queued,
                                             bool hasAccess)
{
    Loaded next;
    for (const auto tab : {Tab::all, Tab::closed}) {
        const Fields& f = of(tab);
        next.*f.dialogs = before.*f.dialogs;
        next.*f.total = before.*f.total;
        next.*f.hasMore = before.*f.hasMore;
        next.*f.channel = before.*f.channel;
    }
    next.dialogsWithoutManager = queued;
    setRows(next, Tab::mine, page);
    next.openedDialogsChannel = channel;
    next.openedDialogsSmsTotal = before.openedDialogsSmsTotal;
    next.openedDialogsChatTotal = before.openedDialogsChatTotal;
    setOpenedCounts(next, page);
    next.hasAccessToAllDialogs = hasAccess;
    return next;
}

void DialogTabs::drop(Loaded& s, Tab tab, const std::string& dialogId)
{
    const Fields& f = of(tab);
    const std::size_t before = (s.*f.dialogs).size();
    s.*f.dialogs = dialog_rows::without(std::move(s.*f.dialogs), dialogId);
    s.*f.total -= std::int64_t(before - (s.*f.dialogs).size());
}

void DialogTabs::clearLocked(Loaded& s)
{
    for (const auto tab : {Tab::all, Tab::closed}) {
        const Fields& f = of(tab);
        (s.*f.dialogs).clear();
        s.*f.total = 0;
        s.*f.hasMore = false;
        s.*f.hasLoaded = false;
    }
}

std::optional<DialogTabs::Reload> DialogTabs::reload(int tab, int channel)
{
    const Channel c = channel == 1 ? Channel::sms : channel == 2 ? Channel::chat : Channel::all;
    switch (tab) {
    case int(Tab::mine):
        return MessengerLoadOpenedDialogsEvent{{}, c};
    case int(Tab::all):
        return MessengerLoadProjectDialogsEvent{{}, c};
    case int(Tab::closed):
        return MessengerLoadClosedDialogsEvent{{}, c};
    default:
        return std::nullopt;
    }
}

std::optional<DialogTabs::More> DialogTabs::more(int tab)
{
    switch (tab) {
    case int(Tab::mine):
        return MessengerLoadMoreOpenedDialogsEvent{};
    case int(Tab::all):
        return MessengerLoadMoreProjectDialogsEvent{};
    case int(Tab::closed):
        return MessengerLoadMoreClosedDialogsEvent{};
    default:
        return std::nullopt;
    }
}

const MessengerDialog* DialogTabs::find(const Loaded& s, const std::string& dialogId)
{
    for (const Fields& f : kFields)
        if (const MessengerDialog* d = dialog_rows::findById(s.*f.dialogs, dialogId))
            return d;
    return nullptr;
}

std::string DialogTabs::summary(const Loaded& s)
{
    const std::string top = s.openedDialogs.empty() ? std::string("none")
                                                    : s.openedDialogs.front().id + " unread " +
                                                          std::to_string(s.openedDialogs.front().unreadCount);
    return "rows shown: mine " + std::to_string(s.openedDialogs.size()) + ", all " +
           std::to_string(s.projectDialogs.size()) + ", closed " + std::to_string(s.archivedDialogs.size()) +
           ", queued " + std::to_string(s.dialogsWithoutManager) + ", top " + top;
}

} // namespace tvy
