#include "bloc/messenger/messenger_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/date_time_helper.h"
#include "bloc/messenger_dialog/messenger_dialog_screens.h"

#include <QCoreApplication>

#include <algorithm>

namespace tvy {

namespace {

QString trList(const char* text) { return QCoreApplication::translate("MessengerBloc", text); }

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

const MessengerDialog* findById(const std::vector<MessengerDialog>& list, const std::string& id)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const MessengerDialog& d) { return d.id == id; });
    return it == list.end() ? nullptr : &*it;
}

const MessengerDialog* findByExternalChatId(const std::vector<MessengerDialog>& list, const std::string& id)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const MessengerDialog& d) { return d.externalChatId == id; });
    return it == list.end() ? nullptr : &*it;
}

std::vector<MessengerDialog> without(std::vector<MessengerDialog> list, const std::string& id)
{
    std::erase_if(list, [&](const MessengerDialog& d) { return d.id == id; });
    return list;
}

bool contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A fresh first page over the rows loaded below it: the page alone when it
// is at least as long as the tail, else the page and every tail dialog that
// the page does not hold.
std::vector<MessengerDialog> mergeWithTail(const std::vector<MessengerDialog>& page,
                                           const std::optional<std::vector<MessengerDialog>>& tail)
{
    if (!tail || page.size() >= tail->size())
        return page;
    std::vector<MessengerDialog> merged = page;
    for (const MessengerDialog& d : *tail)
        if (!findById(page, d.id))
            merged.push_back(d);
    return merged;
}

// A further page after the loaded rows, without repeating a dialog.
std::vector<MessengerDialog> mergePage(const std::vector<MessengerDialog>& current,
                                       const std::vector<MessengerDialog>& page)
{
    std::vector<MessengerDialog> merged = current;
    for (const MessengerDialog& d : page)
        if (!findById(merged, d.id))
            merged.push_back(d);
    return merged;
}

MessengerProjectDialogChannel channelOf(int channel)
{
    switch (channel) {
    case 1:
        return MessengerProjectDialogChannel::sms;
    case 2:
        return MessengerProjectDialogChannel::chat;
    default:
        return MessengerProjectDialogChannel::all;
    }
}

std::string name(MessengerProjectDialogChannel channel) { return std::string(channelName(channel)); }

std::int64_t unreadOf(const std::vector<MessengerDialog>& list, const std::string& id)
{
    const MessengerDialog* d = findById(list, id);
    return d ? d->unreadCount : 0;
}

} // namespace

struct MessengerBloc::TabFields {
    Tab tab;
    const char* load; // the handlers' names in the log
    const char* loadMore;
    MessengerScopeTab scope;
    std::vector<MessengerDialog> Loaded::*dialogs;
    std::int64_t Loaded::*total;
    bool Loaded::*hasMore;
    Channel_ Loaded::*channel;
    bool Loaded::*loadingMore;
    // None on "My chats": it is loaded with the page and never dated.
    bool Loaded::*hasLoaded;
    std::optional<QDateTime> Loaded::*updatedAt;
};

const MessengerBloc::TabFields MessengerBloc::kTabs[3]{
    {Tab::Mine, "_loadOpenedDialogs", "_loadMoreOpenedDialogs", MessengerScopeTab::mine,
     &MessengerLoadedState::openedDialogs, &MessengerLoadedState::openedDialogsTotal,
     &MessengerLoadedState::openedDialogsHasMore, &MessengerLoadedState::openedDialogsChannel,
     &MessengerLoadedState::isOpenedDialogsLoadingMore, nullptr, nullptr},
    {Tab::All, "_loadProjectDialogs", "_loadMoreProjectDialogs", MessengerScopeTab::all,
     &MessengerLoadedState::projectDialogs, &MessengerLoadedState::projectDialogsTotal,
     &MessengerLoadedState::projectDialogsHasMore, &MessengerLoadedState::projectDialogsChannel,
     &MessengerLoadedState::isProjectDialogsLoadingMore, &MessengerLoadedState::hasLoadedProjectDialogs,
     &MessengerLoadedState::projectDialogsUpdatedAt},
    {Tab::Closed, "_loadClosedDialogs", "_loadMoreClosedDialogs", MessengerScopeTab::closed,
     &MessengerLoadedState::archivedDialogs, &MessengerLoadedState::archivedDialogsTotal,
     &MessengerLoadedState::archivedDialogsHasMore, &MessengerLoadedState::archivedDialogsChannel,
     &MessengerLoadedState::isArchivedDialogsLoadingMore, &MessengerLoadedState::hasLoadedArchivedDialogs,
     &MessengerLoadedState::archivedDialogsUpdatedAt},
};

MessengerBloc::MessengerBloc(MessengerListSource& source, EventsListenerRegistrar& events,
                             MessengerMainWindow& mainWindow, QObject* parent)
    : AbstractEventsBloc(events, MessengerLoadingState{}, parent), source_(source), mainWindow_(mainWindow)
{
    auto u = source_.getUser();
    if (!u)
        throw std::runtime_error("MessengerBloc: no signed-in user");
    user_ = *u;
    isKetuActivated_ = user_.ketuId.has_value();

    on<MessengerLoadEvent>(&MessengerBloc::onLoad, droppable());
    onIf<MessengerLoadOpenedDialogsEvent, Loaded>(&MessengerBloc::onLoadOpened, droppable());
    onIf<MessengerLoadProjectDialogsEvent, Loaded>(&MessengerBloc::onLoadProject, droppable());
    onIf<MessengerLoadClosedDialogsEvent, Loaded>(&MessengerBloc::onLoadClosed, droppable());
    onIf<MessengerLoadMoreOpenedDialogsEvent, Loaded>(&MessengerBloc::onLoadMoreOpened, droppable());
    onIf<MessengerLoadMoreProjectDialogsEvent, Loaded>(&MessengerBloc::onLoadMoreProject, droppable());
    onIf<MessengerLoadMoreClosedDialogsEvent, Loaded>(&MessengerBloc::onLoadMoreClosed, droppable());
    onIf<MessengerLoadSecondaryTabsEvent, Loaded>(&MessengerBloc::onLoadSecondaryTabs, droppable());
    onIf<MessengerGetFreeDialogEvent, Loaded>(&MessengerBloc::onGetFreeDialog, droppable());
    onIf<MessengerUpdateDialogsWithoutManagerEvent, Loaded>(&MessengerBloc::onUpdateWithoutManager, droppable());
    on<MessengerOpenDialogChatEvent>(&MessengerBloc::onOpenChat, droppable());
    on<MessengerRemoveDialogHandlerEvent>(&MessengerBloc::onRemoveDialog, droppable());
    on<MessengerTransferDialogEvent>(&MessengerBloc::onTransfer, droppable());
    on<MessengerCloseDialogEvent>(&MessengerBloc::onCloseDialog, droppable());
    on<MessengerNoKetuIdEvent>(&MessengerBloc::onNoKetuId, droppable());
    on<MessengerOpenDialogFromDeepLinkEvent>(&MessengerBloc::onOpenFromDeepLink, droppable());
    on<MessengerCreateDialogFromDeepLinkWithTextEvent>(&MessengerBloc::onCreateFromDeepLink, droppable());
    on<MessengerReopenArchivedDialogEvent>(&MessengerBloc::onReopenArchived, droppable());
    on<MessengerDeferredUpdateDialogsWithoutManager>(&MessengerBloc::onDeferredWithoutManager);
    on<MessengerDeferredUpdateOpenedDialogs>(&MessengerBloc::onDeferredOpened);
    on<MessengerExitDialogChatEvent>(&MessengerBloc::onExitChat);
    on<MessengerGetFreeDialogWSSEvent>(&MessengerBloc::onFreeDialogWSS);
    on<MessengerCloseDialogWSSEvent>(&MessengerBloc::onCloseDialogWSS);
    on<MessengerDialogAutoClosedWSSEvent>(&MessengerBloc::onAutoClosedWSS);
    on<MessengerDialogReturnedToQueueWSSEvent>(&MessengerBloc::onReturnedToQueueWSS);
    on<MessengerChatMessageWSSEvent>(&MessengerBloc::onChatMessageWSS);
    on<MessengerDialogCounterClearedWSSEvent>(&MessengerBloc::onCounterClearedWSS);
    on<MessengerDialogsAccessChangedEvent>(&MessengerBloc::onAccessChanged);
    on<MessengerUpdateDialogDraftEvent>(&MessengerBloc::onDraft);

    // Each tab asks for its next page as the agent scrolls through it.
    for (const TabFields& tab : kTabs)
        tabModel(tab.tab)->onFetchMore([this, t = tab.tab] { loadMore(int(t)); });
    QObject::connect(this, &BlocBase::stateChanged, this, [this] { syncModels(); });
}

MessengerBloc::~MessengerBloc()
{
    if (stopCoreEvents_)
        stopCoreEvents_();
    if (stopDrafts_)
        stopDrafts_();
}

void MessengerBloc::start()
{
    AbstractEventsBloc::start();
    auto g = guard();
    stopCoreEvents_ = mainWindow_.listenCoreEvents([this, g](const CoreStreamEvent& event) {
        if (g.isOpen())
            mapCoreEvent(event);
    });
    stopDrafts_ = source_.listenDrafts([this, g](const MessengerDraft& draft) {
        if (!g.isOpen())
            return;
        add(MessengerUpdateDialogDraftEvent{{}, draft.dialogId, draft.text, draft.restoreLastMessage,
                                            draft.restoreDirection, draft.restoreLastMessageTime});
    });
    addRealtimeLoad(MessengerLoadEvent{});
}

Task<void> MessengerBloc::close()
{
    if (auto stop = std::exchange(stopCoreEvents_, nullptr))
        stop();
    if (auto stop = std::exchange(stopDrafts_, nullptr))
        stop();
    co_await AbstractEventsBloc::close();
}

// --- the QML face

MessengerBloc::Status MessengerBloc::status() const
{
    return std::visit(Overloaded{[](const MessengerLoadingState&) { return Status::Loading; },
                                 [](const MessengerErrorState&) { return Status::Error; },
                                 [](const MessengerNoKetuIdState&) { return Status::NoKetuId; },
                                 [](const MessengerLoadedState&) { return Status::Loaded; }},
                      state());
}

QString MessengerBloc::errorMessage() const
{
    const auto* e = std::get_if<MessengerErrorState>(&state());
    return e ? QString::fromStdString(e->message) : QString();
}

QVariantMap MessengerBloc::tabInfo(int tab) const
{
    // From the state itself: the page reads it while the state changes,
    // before the tab models follow.
    if (!loaded() || tab < 0 || tab > 2)
        return {};
    return MessengerDialogListModel::toMap(infoOf(kTabs[tab], *loaded()));
}

MessengerDialogListModel* MessengerBloc::tabModel(Tab tab)
{
    switch (tab) {
    case Tab::All:
        return &project_;
    case Tab::Closed:
        return &archived_;
    default:
        return &opened_;
    }
}

MessengerDialogListModel::Info MessengerBloc::infoOf(const TabFields& tab, const Loaded& s) const
{
    const auto& list = s.*tab.dialogs;
    const std::int64_t total = s.*tab.total;
    const auto counted = [&](std::int64_t all) {
        const auto sms = std::int64_t(std::count_if(list.begin(), list.end(),
                                                     [](const MessengerDialog& d) { return d.isSmsMessengerDialog(); }));
        return std::array<std::int64_t, 3>{all, sms, std::int64_t(list.size()) - sms};
    };
    MessengerDialogListModel::Info info;
    info.hasMore = s.*tab.hasMore;
    info.loadingMore = s.*tab.loadingMore;
    if (tab.tab == Tab::Mine) {
        // Always loaded and never locked; without a total the rows count.
        info.count = total >= 1 ? total : std::int64_t(list.size());
        info.loaded = true;
        info.channelCounts = s.openedDialogsSmsTotal && s.openedDialogsChatTotal
                                 ? std::array<std::int64_t, 3>{*s.openedDialogsSmsTotal + *s.openedDialogsChatTotal,
                                                               *s.openedDialogsSmsTotal, *s.openedDialogsChatTotal}
                                 : counted(info.count);
        return info;
    }
    info.loaded = s.*tab.hasLoaded;
    info.locked = !s.hasAccessToAllDialogs;
    // "All" shows its total once loaded; "Closed" shows no count.
    info.count = tab.tab == Tab::All && info.loaded ? total : -1;
    const auto& updatedAt = s.*tab.updatedAt;
    info.updatedAt = updatedAt ? DateTimeHelper::formatUpdatedAtTime(*updatedAt) : QString();
    if (info.loaded)
        info.channelCounts = counted(total);
    return info;
}

void MessengerBloc::reloadTab(int tab, int channel)
{
    const auto c = channelOf(channel);
    switch (Tab(tab)) {
    case Tab::Mine:
        add(MessengerLoadOpenedDialogsEvent{{}, c});
        break;
    case Tab::All:
        add(MessengerLoadProjectDialogsEvent{{}, c});
        break;
    case Tab::Closed:
        add(MessengerLoadClosedDialogsEvent{{}, c});
        break;
    }
}

void MessengerBloc::loadMore(int tab)
{
    switch (Tab(tab)) {
    case Tab::Mine:
        add(MessengerLoadMoreOpenedDialogsEvent{});
        break;
    case Tab::All:
        add(MessengerLoadMoreProjectDialogsEvent{});
        break;
    case Tab::Closed:
        add(MessengerLoadMoreClosedDialogsEvent{});
        break;
    }
}

const MessengerDialog* MessengerBloc::findDialog(const std::string& dialogId) const
{
    if (const Loaded* s = loaded()) {
        for (const auto* list : {&s->openedDialogs, &s->projectDialogs, &s->archivedDialogs})
            if (const MessengerDialog* d = findById(*list, dialogId))
                return d;
    }
    return findById(linkedDialogs_, dialogId);
}

bool MessengerBloc::hasDialog(const QString& dialogId) const { return findDialog(dialogId.toStdString()) != nullptr; }

QVariantMap MessengerBloc::openChat(const QString& id)
{
    const MessengerDialog* found = findDialog(id.toStdString());
    if (!found)
        return {};
    const MessengerDialog dialog = *found;
    add(MessengerOpenDialogChatEvent{{}, dialog.id});
    const Loaded* s = loaded();
    const bool mine = s && findById(s->openedDialogs, dialog.id);
    const bool canSend = !dialog.closedAt && (mine || dialog.isAssignedTo(user_.ketuId));
    log.d(this, "_openMessengerDialogChat dialogId:" + dialog.id + " isSms:" +
                    (dialog.isSmsMessengerDialog() ? "true" : "false") + " isClosed:" +
                    (dialog.closedAt ? "true" : "false") + " canSendMessages:" + (canSend ? "true" : "false"));
    return MessengerDialogScreens::chatArgs(dialog, canSend);
}

void MessengerBloc::transferDialog(const QString& dialogId, const QString& toManagerId, const QString& message)
{
    add(MessengerTransferDialogEvent{{}, dialogId.toStdString(), toManagerId.toStdString(),
                                     message.isEmpty() ? std::nullopt : std::optional(message.toStdString())});
}

void MessengerBloc::createDialogFromDeepLink(const QString& dialogId, const QString& externalClientId,
                                             const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        add(MessengerCreateDialogFromDeepLinkWithTextEvent{{}, dialogId.toStdString(),
                                                           externalClientId.toStdString(), trimmed.toStdString()});
}

void MessengerBloc::reopenArchivedDialog(const QString& dialogId, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        add(MessengerReopenArchivedDialogEvent{{}, dialogId.toStdString(), trimmed.toStdString()});
}

void MessengerBloc::onEventsReconnected() { load(); }

void MessengerBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    load();
}

void MessengerBloc::presentToViews(const MessengerPresentation& p)
{
    QVariantMap args{{"message", p.message},
                     {"type", int(p.type)},
                     {"channel", int(p.channel)},
                     {"tab", int(p.tab)},
                     {"dialogId", QString::fromStdString(p.dialogId)},
                     {"replaceCurrentRoute", p.replaceCurrentRoute},
                     {"externalClientId", QString::fromStdString(p.externalClientId)}};
    Q_EMIT presented(Prompt(int(p.kind)), args);
}

void MessengerBloc::syncModels()
{
    const Loaded* s = loaded();
    if (!s)
        return; // the page shows no list meanwhile; the rows come back with the next loaded state
    for (const TabFields& tab : kTabs) {
        MessengerDialogListModel* model = tabModel(tab.tab);
        model->setDialogs(s->*tab.dialogs);
        model->setInfo(infoOf(tab, *s));
    }
    // What the page shows, for whoever reads the log after the agent.
    const std::string top = s->openedDialogs.empty() ? std::string("none")
                                                     : s->openedDialogs.front().id + " unread " +
                                                           std::to_string(s->openedDialogs.front().unreadCount);
    log.d(this, "rows shown: mine " + std::to_string(s->openedDialogs.size()) + ", all " +
                    std::to_string(s->projectDialogs.size()) + ", closed " + std::to_string(s->archivedDialogs.size()) +
                    ", queued " + std::to_string(s->dialogsWithoutManager) + ", top " + top);
}

// --- helpers

void MessengerBloc::addRealtimeLoad(MessengerLoadEvent event)
{
    if (isClosed())
        return;
    if (loadBusy_) {
        // A load runs: this one comes once after it, with the newest values.
        pendingRealtimeLoad_ = std::move(event);
        return;
    }
    loadBusy_ = true;
    add(std::move(event));
}

void MessengerBloc::load()
{
    if (loadBusy_) {
        log.d(this, "_messengerLoadEvent: a load runs already");
        return;
    }
    loadBusy_ = true;
    add(MessengerLoadEvent{});
}

MessengerProjectDialogsResult MessengerBloc::openedResult(const Loaded& s, std::vector<MessengerDialog> list)
{
    MessengerProjectDialogsResult r;
    r.total = std::int64_t(list.size()) + s.openedDialogsTotal - std::int64_t(s.openedDialogs.size());
    r.hasMore = s.openedDialogsHasMore;
    r.dialogs = std::move(list);
    return r;
}

void MessengerBloc::cacheOpened(MessengerProjectDialogsResult result)
{
    detach([](MessengerListSource& source, MessengerProjectDialogsResult r) -> Task<void> {
        try {
            co_await source.updateCachedOpenedDialogs(std::move(r));
        } catch (const std::exception& e) {
            log.e("MessengerBloc", "updateCachedOpenedDialogs", e);
        }
    }(source_, std::move(result)));
}

void MessengerBloc::forgetIfReassigned(const std::string& dialogId)
{
    const Loaded* s = loaded();
    if (!s)
        return;
    const MessengerDialog* inProject = findById(s->projectDialogs, dialogId);
    if (findById(s->openedDialogs, dialogId) || (inProject && inProject->assignedManager))
        returnedToQueue_.erase(dialogId);
}

void MessengerBloc::failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter)
{
    log.e(this, handler, error);
    emitter(MessengerErrorState{{}, ApiException::getUserMessage(error)});
}

void MessengerBloc::setDataLoading(Emitter<State>& emitter, bool loading)
{
    if (const Loaded* s = loaded()) {
        Loaded next = *s;
        next.isDataLoading = loading;
        emitter(std::move(next));
    }
}

void MessengerBloc::notify(Emitter<State>& emitter, const QString& text, ui::SnackBarType type)
{
    MessengerPresentation p;
    p.kind = MessengerPresentation::Kind::notification;
    p.message = text;
    p.type = type;
    present(emitter, p);
}

void MessengerBloc::emitOpenDialog(Emitter<State>& emitter, const std::string& dialogId, bool replaceCurrentRoute)
{
    if (isClosed())
        return;
    MessengerPresentation p;
    p.kind = MessengerPresentation::Kind::openDialogFromDeepLink;
    p.dialogId = dialogId;
    p.replaceCurrentRoute = replaceCurrentRoute;
    present(emitter, p);
}

// --- core events

void MessengerBloc::mapCoreEvent(const CoreStreamEvent& event)
{
    auto page = [](const CoreDialogsSnapshot& s) {
        return MessengerWSSPage{s.openedDialogs, s.total, s.hasMore, s.dialogsWithoutManagerCount};
    };
    std::visit(
        Overloaded{
            [&](const NewDialogNotificationWSSCoreEvent& e) {
                add(MessengerUpdateDialogsWithoutManagerEvent{{}, e.dialogsWithoutManagerCount});
            },
            [&](const DialogTakenNotificationWSSCoreEvent& e) {
                add(MessengerGetFreeDialogWSSEvent{{}, page(e.dialogs)});
            },
            [&](const DialogClosedNotificationWSSCoreEvent& e) {
                add(MessengerCloseDialogWSSEvent{{}, page(e.dialogs), e.dialogId});
            },
            [&](const DialogAutoClosedNotificationWSSCoreEvent& e) {
                add(MessengerDialogAutoClosedWSSEvent{{}, page(e.dialogs), e.dialogId});
            },
            [&](const DialogReturnedToQueueNotificationWSSCoreEvent& e) {
                add(MessengerDialogReturnedToQueueWSSEvent{{}, e.dialogId});
            },
            [&](const ChatMessageWSSCoreEvent& e) { add(MessengerChatMessageWSSEvent{{}, page(e.dialogs)}); },
            [&](const CoreOpenDialogFromDeepLinkEvent& e) {
                add(MessengerOpenDialogFromDeepLinkEvent{{}, e.projectId, e.dialogId});
            },
            [&](const DialogCounterClearedWSSCoreEvent& e) {
                add(MessengerDialogCounterClearedWSSEvent{{}, e.dialogId});
            },
            [&](const ProjectDialogsAccessChangedWSSCoreEvent& e) {
                add(MessengerDialogsAccessChangedEvent{{}, e.hasAccess});
            },
        },
        event);
}

// --- the full load

Task<void> MessengerBloc::onLoad(const MessengerLoadEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_messengerLoadEvent");
    struct Done {
        MessengerBloc* self;
        CallbackGuard g;
        ~Done()
        {
            if (!g.isOpen())
                return;
            self->loadBusy_ = false;
            if (auto next = std::exchange(self->pendingRealtimeLoad_, std::nullopt))
                self->addRealtimeLoad(std::move(*next));
        }
    } done{this, guard()};
    if (!isKetuActivated_) {
        add(MessengerNoKetuIdEvent{{}, user_.id});
        co_return;
    }
    try {
        if (!loaded())
            emitter(MessengerLoadingState{});
        const bool hasAccess = source_.getUser().value_or(user_).hasAccessToAllDialogs;
        Loaded base;
        std::optional<std::vector<MessengerDialog>> tail;
        if (const Loaded* s = loaded()) {
            base = *s;
            tail = event.dropDialogId ? without(s->openedDialogs, *event.dropDialogId) : s->openedDialogs;
        }
        const std::uint64_t generation = ++generation_;
        const Channel_ channel = base.openedDialogsChannel;
        auto g = guard();

        Task<MessengerProjectDialogsResult> opened;
        if (channel == Channel_::all && !event.openedDialogs) {
            opened = source_.getCachedOpenedDialogsByManager([this, g](const MessengerProjectDialogsResult& r) {
                if (g.isOpen())
                    add(MessengerDeferredUpdateOpenedDialogs{{}, r});
            });
        } else if (channel != Channel_::all) {
            opened = source_.getOpenedDialogsByManager(channel);
        }
        Task<std::int64_t> withoutManager;
        if (!event.dialogsWithoutManager)
            withoutManager = source_.getCachedDialogsWithoutManager([this, g](const std::int64_t& count) {
                if (g.isOpen())
                    add(MessengerDeferredUpdateDialogsWithoutManager{{}, count});
            });

        MessengerProjectDialogsResult result;
        if (channel == Channel_::all && event.openedDialogs) {
            result.dialogs = mergeWithTail(*event.openedDialogs, tail);
            result.total = event.openedDialogsTotal ? *event.openedDialogsTotal
                           : loaded()                ? loaded()->openedDialogsTotal
                                                     : std::int64_t(result.dialogs.size());
            result.hasMore = std::int64_t(result.dialogs.size()) < result.total;
        } else if (channel == Channel_::all) {
            result = co_await std::move(opened);
        } else {
            result = co_await std::move(opened);
            result.dialogs = mergeWithTail(result.dialogs, tail);
            result.hasMore = std::int64_t(result.dialogs.size()) < result.total;
        }
        const std::int64_t count =
            event.dialogsWithoutManager ? *event.dialogsWithoutManager : co_await std::move(withoutManager);

        if (generation != generation_) {
            log.d(this, "_messengerLoadEvent: a newer load started, this one is dropped");
            co_return;
        }
        Loaded next;
        next.dialogsWithoutManager = count;
        next.openedDialogs = result.dialogs;
        next.openedDialogsTotal = result.total;
        next.openedDialogsHasMore = result.hasMore;
        next.openedDialogsChannel = channel;
        next.openedDialogsSmsTotal = result.smsTotal ? result.smsTotal : base.openedDialogsSmsTotal;
        next.openedDialogsChatTotal = result.chatTotal ? result.chatTotal : base.openedDialogsChatTotal;
        next.projectDialogs = base.projectDialogs;
        next.projectDialogsTotal = base.projectDialogsTotal;
        next.projectDialogsHasMore = base.projectDialogsHasMore;
        next.projectDialogsChannel = base.projectDialogsChannel;
        next.archivedDialogs = base.archivedDialogs;
        next.archivedDialogsTotal = base.archivedDialogsTotal;
        next.archivedDialogsHasMore = base.archivedDialogsHasMore;
        next.archivedDialogsChannel = base.archivedDialogsChannel;
        next.hasAccessToAllDialogs = hasAccess;
        emitter(next);

        if (!event.openedDialogs || !event.dialogsWithoutManager) {
            const std::string open = mainWindow_.openChatDialogId();
            std::int64_t unread = 0;
            if (result.totalUnreadCount) {
                unread = *result.totalUnreadCount;
            } else {
                for (const MessengerDialog& d : result.dialogs)
                    unread += d.unreadCount;
            }
            const std::int64_t openUnread = open.empty() ? 0 : unreadOf(result.dialogs, open);
            mainWindow_.reportDialogsCount(unread + count - openUnread);
            mainWindow_.reportReady();
        }
        if (hasAccess)
            add(MessengerLoadSecondaryTabsEvent{{}, base.projectDialogsChannel, base.archivedDialogsChannel});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_messengerLoadEvent", std::current_exception(), emitter);
    }
}

// --- per-tab reloads

Task<void> MessengerBloc::onLoadOpened(const MessengerLoadOpenedDialogsEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_loadOpenedDialogs channel:" + name(event.channel));
    try {
        setDataLoading(emitter, true);
        const std::uint64_t generation = ++generation_;
        auto r = co_await source_.getOpenedDialogsByManager(event.channel);
        const Loaded* s = loaded();
        if (!s || generation != generation_)
            co_return;
        Loaded next = *s;
        next.openedDialogs = r.dialogs;
        next.openedDialogsTotal = r.total;
        next.openedDialogsHasMore = r.hasMore;
        next.openedDialogsChannel = event.channel;
        next.openedDialogsSmsTotal = r.smsTotal ? r.smsTotal : s->openedDialogsSmsTotal;
        next.openedDialogsChatTotal = r.chatTotal ? r.chatTotal : s->openedDialogsChatTotal;
        next.isDataLoading = false;
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_loadOpenedDialogs", std::current_exception(), emitter);
    }
}

Task<MessengerProjectDialogsResult> MessengerBloc::projectFetch(Channel_ channel, std::int64_t offset)
{
    const std::size_t before = returnedToQueueLog_.size();
    auto r = co_await source_.getProjectDialogs(channel, offset);
    const std::vector<std::string> meanwhile(returnedToQueueLog_.begin() + std::ptrdiff_t(before),
                                             returnedToQueueLog_.end());
    const std::size_t fetched = r.dialogs.size();
    std::erase_if(r.dialogs, [&](const MessengerDialog& d) {
        return contains(meanwhile, d.id) || (!d.assignedManager && returnedToQueue_.count(d.id));
    });
    r.total -= std::int64_t(fetched - r.dialogs.size());
    co_return r;
}

Task<MessengerProjectDialogsResult> MessengerBloc::fetch(const TabFields& tab, Channel_ channel, std::int64_t offset)
{
    switch (tab.tab) {
    case Tab::Mine:
        co_return co_await source_.getOpenedDialogsByManager(channel, kPageSize, offset);
    case Tab::All:
        co_return co_await projectFetch(channel, offset);
    case Tab::Closed:
        break;
    }
    co_return co_await source_.getClosedDialogs(channel, offset);
}

Task<void> MessengerBloc::onLoadProject(const MessengerLoadProjectDialogsEvent& event, Emitter<State>& emitter)
{
    co_await loadList(kTabs[int(Tab::All)], event.channel, emitter);
}

Task<void> MessengerBloc::onLoadClosed(const MessengerLoadClosedDialogsEvent& event, Emitter<State>& emitter)
{
    co_await loadList(kTabs[int(Tab::Closed)], event.channel, emitter);
}

Task<void> MessengerBloc::loadList(const TabFields& list, Channel_ channel, Emitter<State>& emitter)
{
    log.d(this, std::string(list.load) + " channel:" + name(channel));
    try {
        setDataLoading(emitter, true);
        auto r = co_await fetch(list, channel, 0);
        const Loaded* s = loaded();
        if (!s)
            co_return;
        Loaded next = *s;
        next.*list.dialogs = r.dialogs;
        next.*list.total = r.total;
        next.*list.hasMore = r.hasMore;
        next.*list.channel = channel;
        next.*list.hasLoaded = true;
        next.isDataLoading = false;
        next.*list.loadingMore = false;
        next.*list.updatedAt = DateTimeHelper::now();
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.e(this, list.load, error);
        if (const Loaded* s = loaded()) {
            // The channel menu goes back to the list's channel.
            if (channel != s->*list.channel) {
                MessengerPresentation p;
                p.kind = MessengerPresentation::Kind::restoreChannel;
                p.channel = s->*list.channel;
                p.tab = list.scope;
                present(emitter, p);
            }
            Loaded next = *loaded();
            next.isDataLoading = false;
            next.*list.hasLoaded = true;
            emitter(std::move(next));
            notify(emitter, QString::fromStdString(ApiException::getUserMessage(error)), ui::SnackBarType::Alert);
        }
    }
}

Task<void> MessengerBloc::onLoadSecondaryTabs(const MessengerLoadSecondaryTabsEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_loadSecondaryTabs project:" + name(event.projectChannel) + " closed:" + name(event.closedChannel));
    try {
        auto project = projectFetch(event.projectChannel, 0);
        auto closed = source_.getClosedDialogs(event.closedChannel, 0);
        auto p = co_await std::move(project);
        auto c = co_await std::move(closed);
        const Loaded* s = loaded();
        if (!s)
            co_return;
        Loaded next = *s;
        const QDateTime now = DateTimeHelper::now();
        next.projectDialogs = p.dialogs;
        next.projectDialogsTotal = p.total;
        next.projectDialogsHasMore = p.hasMore;
        next.projectDialogsChannel = event.projectChannel;
        next.archivedDialogs = c.dialogs;
        next.archivedDialogsTotal = c.total;
        next.archivedDialogsHasMore = c.hasMore;
        next.archivedDialogsChannel = event.closedChannel;
        next.hasLoadedProjectDialogs = true;
        next.hasLoadedArchivedDialogs = true;
        next.projectDialogsUpdatedAt = now;
        next.archivedDialogsUpdatedAt = now;
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_loadSecondaryTabs", std::current_exception());
        if (const Loaded* s = loaded()) {
            Loaded next = *s;
            next.hasLoadedProjectDialogs = true;
            next.hasLoadedArchivedDialogs = true;
            emitter(std::move(next));
        }
    }
}

// --- paging

Task<void> MessengerBloc::onLoadMoreOpened(const MessengerLoadMoreOpenedDialogsEvent&, Emitter<State>& emitter)
{
    co_await loadMoreList(kTabs[int(Tab::Mine)], emitter);
}

Task<void> MessengerBloc::onLoadMoreProject(const MessengerLoadMoreProjectDialogsEvent&, Emitter<State>& emitter)
{
    co_await loadMoreList(kTabs[int(Tab::All)], emitter);
}

Task<void> MessengerBloc::onLoadMoreClosed(const MessengerLoadMoreClosedDialogsEvent&, Emitter<State>& emitter)
{
    co_await loadMoreList(kTabs[int(Tab::Closed)], emitter);
}

Task<void> MessengerBloc::loadMoreList(const TabFields& list, Emitter<State>& emitter)
{
    const Loaded* s = loaded();
    if ((list.hasLoaded && !(s->*list.hasLoaded)) || !(s->*list.hasMore) || s->*list.loadingMore)
        co_return;
    const bool mine = list.tab == Tab::Mine;
    const auto offset = std::int64_t((s->*list.dialogs).size());
    const Channel_ channel = s->*list.channel;
    log.d(this, std::string(list.loadMore) + " offset:" + std::to_string(offset));
    const auto clearFlag = [&] {
        if (const Loaded* now = loaded()) {
            Loaded after = *now;
            after.*list.loadingMore = false;
            emitter(std::move(after));
        }
    };
    try {
        Loaded next = *s;
        next.*list.loadingMore = true;
        emitter(std::move(next));
        // My chats share the load generation with the full load and the
        // tab's reload: a page that answers after a newer list is dropped.
        const std::uint64_t generation = mine ? ++generation_ : 0;
        auto page = co_await fetch(list, channel, offset);
        if (mine && generation != generation_) {
            clearFlag();
            co_return;
        }
        const Loaded* now = loaded();
        if (!now)
            co_return;
        Loaded after = *now;
        after.*list.dialogs = mergePage(now->*list.dialogs, page.dialogs);
        after.*list.total = page.total;
        after.*list.hasMore = page.hasMore;
        after.*list.loadingMore = false;
        if (mine) {
            after.openedDialogsSmsTotal = page.smsTotal ? page.smsTotal : now->openedDialogsSmsTotal;
            after.openedDialogsChatTotal = page.chatTotal ? page.chatTotal : now->openedDialogsChatTotal;
            if (channel == Channel_::all) {
                MessengerProjectDialogsResult r;
                r.dialogs = after.openedDialogs;
                r.total = page.total;
                r.hasMore = page.hasMore;
                cacheOpened(std::move(r));
            }
        }
        emitter(std::move(after));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, list.loadMore, std::current_exception());
        clearFlag();
    }
}

// --- counters

void MessengerBloc::onUpdateWithoutManager(const MessengerUpdateDialogsWithoutManagerEvent& event,
                                           Emitter<State>& emitter)
{
    log.d(this, "_updateDialogsWithoutManager count:" + std::to_string(event.count));
    Loaded next = *loaded();
    next.dialogsWithoutManager = event.count;
    emitter(std::move(next));
}

void MessengerBloc::onDeferredWithoutManager(const MessengerDeferredUpdateDialogsWithoutManager& event,
                                             Emitter<State>& emitter)
{
    log.d(this, "_deferredUpdateDialogsWithoutManager count:" + std::to_string(event.count));
    if (const Loaded* s = loaded()) {
        Loaded next = *s;
        next.dialogsWithoutManager = event.count;
        emitter(std::move(next));
    }
}

void MessengerBloc::onDeferredOpened(const MessengerDeferredUpdateOpenedDialogs& event, Emitter<State>& emitter)
{
    log.d(this, "_deferredUpdateOpenedDialogs");
    const Loaded* s = loaded();
    if (!s || s->openedDialogsChannel != Channel_::all)
        return;
    Loaded next = *s;
    next.openedDialogs = event.result.dialogs;
    next.openedDialogsTotal = event.result.total;
    next.openedDialogsHasMore = event.result.hasMore;
    next.openedDialogsSmsTotal = event.result.smsTotal;
    next.openedDialogsChatTotal = event.result.chatTotal;
    emitter(std::move(next));
}

// --- taking, opening, closing, transferring

Task<void> MessengerBloc::onGetFreeDialog(const MessengerGetFreeDialogEvent&, Emitter<State>& emitter)
{
    log.d(this, "_getFreeDialog");
    try {
        setDataLoading(emitter, true);
        (void)co_await source_.assignFreeDialogToManager();
        // The list reloads itself: the real-time event of the taken dialog
        // may never come, and the progress bar must not wait for it.
        addRealtimeLoad(MessengerLoadEvent{});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_getFreeDialog", std::current_exception(), emitter);
    }
}

void MessengerBloc::onOpenChat(const MessengerOpenDialogChatEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_openDialogChat dialogId:" + event.dialogId);
    mainWindow_.setOpenChatDialogId(event.dialogId);
    const Loaded* s = loaded();
    if (!s)
        return;
    auto list = s->openedDialogs;
    bool changed = false;
    for (MessengerDialog& d : list)
        if (d.id == event.dialogId && d.unreadCount != 0) {
            d.unreadCount = 0;
            changed = true;
        }
    if (!changed)
        return;
    auto r = openedResult(*s, list);
    cacheOpened(r);
    Loaded next = *s;
    next.openedDialogs = std::move(list);
    emitter(std::move(next));
}

void MessengerBloc::onExitChat(const MessengerExitDialogChatEvent& event, Emitter<State>&)
{
    log.d(this, "_exitDialogChat dialogId:" + event.dialogId);
    if (linkOpened_.opened == event.dialogId)
        linkOpened_ = {};
    if (mainWindow_.openChatDialogId() == event.dialogId)
        mainWindow_.setOpenChatDialogId("");
}

Task<void> MessengerBloc::onCloseDialog(const MessengerCloseDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_closeDialog dialogId:" + event.dialogId);
    bool success = false;
    try {
        success = co_await source_.closeDialog(event.dialogId);
        if (!success)
            notify(emitter, trList(QT_TRANSLATE_NOOP("MessengerBloc", "Failed to close the dialog")),
                   ui::SnackBarType::Alert);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // The agent learns that the dialog is still open, and why.
        const auto error = std::current_exception();
        log.e(this, "_closeDialog", error);
        notify(emitter, QString::fromStdString(ApiException::getUserMessage(error)), ui::SnackBarType::Alert);
    }
    add(MessengerRemoveDialogHandlerEvent{{}, event.dialogId, success});
}

void MessengerBloc::onRemoveDialog(const MessengerRemoveDialogHandlerEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_removeDialogHandler dialogId:" + event.dialogId + " success:" + (event.success ? "true" : "false"));
    const Loaded* s = loaded();
    if (!s)
        return;
    mainWindow_.setOpenChatDialogId("");
    if (!event.success)
        return;
    auto r = openedResult(*s, without(s->openedDialogs, event.dialogId));
    cacheOpened(r);
    Loaded next = *s;
    next.openedDialogs = r.dialogs;
    next.openedDialogsTotal = r.total;
    emitter(std::move(next));
    source_.removeMedia(event.dialogId);
}

Task<void> MessengerBloc::onTransfer(const MessengerTransferDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_transferDialog dialogId:" + event.dialogId + " to:" + event.toManagerId);
    const bool self = user_.ketuId && event.toManagerId == *user_.ketuId;
    bool success = false;
    QString text;
    try {
        success = co_await source_.transferDialog(event.dialogId, event.message, user_.id, event.toManagerId);
        text = success ? trList(QT_TRANSLATE_NOOP("MessengerBloc", "Dialogue transferred successfully"))
                       : trList(QT_TRANSLATE_NOOP("MessengerBloc", "Error while transferring dialogue"));
        if (const Loaded* s = loaded(); s && !self)
            add(MessengerLoadProjectDialogsEvent{{}, s->projectDialogsChannel});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_transferDialog", std::current_exception());
        success = false;
        text = trList(QT_TRANSLATE_NOOP("MessengerBloc", "Error while transferring dialogue"));
    }
    if (!success) {
        forgetIfReassigned(event.dialogId);
        if (returnedToQueue_.count(event.dialogId))
            text = trList(QT_TRANSLATE_NOOP(
                "MessengerBloc", "Dialog was not transferred, it has been automatically returned to the queue"));
    }
    if (self && success) {
        try {
            auto r = co_await source_.getOpenedDialogsByManager();
            cacheOpened(r);
            if (const Loaded* s = loaded()) {
                Loaded next = *s;
                next.openedDialogs = r.dialogs;
                next.openedDialogsTotal = r.total;
                next.openedDialogsHasMore = r.hasMore;
                emitter(std::move(next));
            }
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            log.e(this, "_transferDialog: reload", std::current_exception());
        }
        MessengerPresentation p;
        p.kind = MessengerPresentation::Kind::switchToScopeTab;
        p.tab = MessengerScopeTab::mine;
        present(emitter, p);
        co_return;
    }
    add(MessengerRemoveDialogHandlerEvent{{}, event.dialogId, success});
    notify(emitter, text, success ? ui::SnackBarType::Info : ui::SnackBarType::Alert);
}

void MessengerBloc::onNoKetuId(const MessengerNoKetuIdEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_noKetuId projectId:" + std::to_string(event.projectId));
    emitter(MessengerNoKetuIdState{{}, event.projectId});
}

// --- live updates

void MessengerBloc::onFreeDialogWSS(const MessengerGetFreeDialogWSSEvent& event, Emitter<State>&)
{
    log.d(this, "_getFreeDialogWSS");
    const auto& p = event.page;
    addRealtimeLoad(MessengerLoadEvent{{}, p.openedDialogs, p.total, p.hasMore, p.dialogsWithoutManager, {}});
}

void MessengerBloc::onChatMessageWSS(const MessengerChatMessageWSSEvent& event, Emitter<State>&)
{
    log.d(this, "_chatMessageWSS");
    auto p = event.page;
    const std::string open = mainWindow_.openChatDialogId();
    if (!open.empty())
        for (MessengerDialog& d : p.openedDialogs)
            if (d.id == open)
                d.unreadCount = 0;
    addRealtimeLoad(MessengerLoadEvent{{}, p.openedDialogs, p.total, p.hasMore, p.dialogsWithoutManager, {}});
}

void MessengerBloc::onCloseDialogWSS(const MessengerCloseDialogWSSEvent& event, Emitter<State>&)
{
    log.d(this, "_closeDialogWSS dialogId:" + event.dialogId);
    const auto& p = event.page;
    source_.removeMedia(event.dialogId);
    addRealtimeLoad(
        MessengerLoadEvent{{}, p.openedDialogs, p.total, p.hasMore, p.dialogsWithoutManager, event.dialogId});
}

void MessengerBloc::onAutoClosedWSS(const MessengerDialogAutoClosedWSSEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_dialogAutoClosedWSS dialogId:" + event.dialogId);
    const Loaded* s = loaded();
    if (!s)
        return;
    if (!event.dialogId.empty() && mainWindow_.openChatDialogId() == event.dialogId) {
        mainWindow_.setOpenChatDialogId("");
        auto r = openedResult(*s, without(s->openedDialogs, event.dialogId));
        cacheOpened(r);
        Loaded next = *s;
        next.openedDialogs = r.dialogs;
        next.openedDialogsTotal = r.total;
        next.openedDialogsHasMore = r.hasMore;
        MessengerPresentation p;
        p.kind = MessengerPresentation::Kind::dialogAutoClosed;
        p.message = trList(QT_TRANSLATE_NOOP(
            "MessengerBloc", "This dialog was automatically closed due to no response from the client"));
        present(emitter, std::move(next), p);
        source_.removeMedia(event.dialogId);
        return;
    }
    const auto& p = event.page;
    source_.removeMedia(event.dialogId);
    addRealtimeLoad(
        MessengerLoadEvent{{}, p.openedDialogs, p.total, p.hasMore, p.dialogsWithoutManager, event.dialogId});
}

void MessengerBloc::onReturnedToQueueWSS(const MessengerDialogReturnedToQueueWSSEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_dialogReturnedToQueueWSS dialogId:" + event.dialogId);
    returnedToQueue_.insert(event.dialogId);
    returnedToQueueLog_.push_back(event.dialogId);
    if (!event.dialogId.empty() && mainWindow_.openChatDialogId() == event.dialogId) {
        mainWindow_.setOpenChatDialogId("");
        MessengerPresentation p;
        p.kind = MessengerPresentation::Kind::dialogAutoClosed;
        p.message = trList(QT_TRANSLATE_NOOP(
            "MessengerBloc", "The dialog has been returned to the queue because the client has been waiting for a "
                             "reply for a long time"));
        present(emitter, p);
    }
    const Loaded* s = loaded();
    if (!s)
        return;
    auto r = openedResult(*s, without(s->openedDialogs, event.dialogId));
    cacheOpened(r);
    auto project = without(s->projectDialogs, event.dialogId);
    Loaded next = *s;
    next.openedDialogs = r.dialogs;
    next.openedDialogsTotal = r.total;
    next.openedDialogsHasMore = r.hasMore;
    next.projectDialogsTotal = s->projectDialogsTotal - std::int64_t(s->projectDialogs.size() - project.size());
    next.projectDialogs = std::move(project);
    emitter(std::move(next));
}

void MessengerBloc::onCounterClearedWSS(const MessengerDialogCounterClearedWSSEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_dialogCounterClearedWSS dialogId:" + event.dialogId);
    const Loaded* s = loaded();
    if (!s)
        return;
    auto list = s->openedDialogs;
    for (MessengerDialog& d : list)
        if (d.id == event.dialogId)
            d.unreadCount = 0;
    auto r = openedResult(*s, list);
    cacheOpened(r);
    Loaded next = *s;
    next.openedDialogs = std::move(list);
    emitter(std::move(next));
}

void MessengerBloc::onAccessChanged(const MessengerDialogsAccessChangedEvent& event, Emitter<State>& emitter)
{
    log.d(this, std::string("_dialogsAccessChanged hasAccess:") + (event.hasAccess ? "true" : "false"));
    const Loaded* s = loaded();
    if (!s)
        return;
    if (event.hasAccess && !s->hasAccessToAllDialogs) {
        Loaded next = *s;
        next.hasAccessToAllDialogs = true;
        emitter(next);
        add(MessengerLoadSecondaryTabsEvent{{}, s->projectDialogsChannel, s->archivedDialogsChannel});
    } else if (!event.hasAccess && s->hasAccessToAllDialogs) {
        Loaded next = *s;
        next.hasAccessToAllDialogs = false;
        next.projectDialogs.clear();
        next.archivedDialogs.clear();
        next.projectDialogsTotal = 0;
        next.archivedDialogsTotal = 0;
        next.projectDialogsHasMore = false;
        next.archivedDialogsHasMore = false;
        next.hasLoadedProjectDialogs = false;
        next.hasLoadedArchivedDialogs = false;
        emitter(std::move(next));
    }
}

void MessengerBloc::onDraft(const MessengerUpdateDialogDraftEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_updateDialogDraft dialogId:" + event.dialogId);
    const Loaded* s = loaded();
    if (!s)
        return;
    auto apply = [&](std::vector<MessengerDialog> list, bool& changed) {
        for (MessengerDialog& d : list) {
            if (d.id != event.dialogId)
                continue;
            if (event.draftText && !event.draftText->empty()) {
                d.draftText = event.draftText;
            } else {
                d.draftText.reset();
                d.lastMessage = event.lastMessage.value_or("");
                d.direction = event.direction.value_or(d.direction);
                d.lastMessageTime = event.lastMessageTime;
            }
            changed = true;
        }
        return list;
    };
    bool openedChanged = false;
    bool projectChanged = false;
    auto opened = apply(s->openedDialogs, openedChanged);
    auto project = apply(s->projectDialogs, projectChanged);
    if (!openedChanged && !projectChanged)
        return;
    if (openedChanged)
        cacheOpened(openedResult(*s, opened));
    Loaded next = *s;
    next.openedDialogs = std::move(opened);
    next.projectDialogs = std::move(project);
    emitter(std::move(next));
}

// --- dialog links and reopening

bool MessengerBloc::handleInitiateDialogError(std::exception_ptr error, Emitter<State>& emitter)
{
    const auto* response = dynamic_cast<const ErrorResponse*>(ApiException::get(ApiException::unwrapError(error)));
    if (!response || !response->code())
        return false;
    const int code = *response->code();
    struct Known {
        int code;
        const char* log;
        const char* text;
    };
    static const Known known[] = {
        {-1013, "Dialog already exists",
         QT_TRANSLATE_NOOP("MessengerBloc", "Failed to initiate dialog. The client already has an open dialog with a "
                                            "manager from your project")},
        {-1018, "Cannot send message to client",
         QT_TRANSLATE_NOOP("MessengerBloc", "Message not delivered, the client may have deleted the dialog")},
        {403, "Bot was blocked", QT_TRANSLATE_NOOP("MessengerBloc", "Bot was blocked")},
        {-11, "Closed dialog not found",
         QT_TRANSLATE_NOOP("MessengerBloc", "The dialog has been closed and is no longer available")},
        {-32602, "Validation or staff error",
         QT_TRANSLATE_NOOP("MessengerBloc", "Please try again. If the error persists, contact our support service")},
        {-1012, "Validation or staff error",
         QT_TRANSLATE_NOOP("MessengerBloc", "Please try again. If the error persists, contact our support service")},
    };
    for (const Known& k : known) {
        if (k.code != code)
            continue;
        log.w(this, std::string("_handleInitiateDialogError: ") + k.log + " (code: " + std::to_string(code) + ")");
        notify(emitter, trList(k.text), ui::SnackBarType::Alert);
        return true;
    }
    return false;
}

Task<void> MessengerBloc::tryFindAndOpenExistingDialog(std::string dialogId, Emitter<State>& emitter)
{
    try {
        const std::string client = co_await source_.getExternalClientIdByDialogId(dialogId);
        const MessengerDialog found = co_await source_.findOpenDialogByExternalClientId(client);
        rememberLinked(found);
        emitOpenDialog(emitter, found.id);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.w(this, "_tryFindAndOpenExistingDialog", std::current_exception());
    }
}

void MessengerBloc::rememberLinked(const MessengerDialog& dialog)
{
    // A dialog found by its client may lie beyond the loaded pages: the page
    // opens it from here.
    std::erase_if(linkedDialogs_, [&](const MessengerDialog& d) { return d.id == dialog.id; });
    linkedDialogs_.push_back(dialog);
}

Task<void> MessengerBloc::onOpenFromDeepLink(const MessengerOpenDialogFromDeepLinkEvent& event,
                                             Emitter<State>& emitter)
{
    log.d(this, "_openDialogFromDeepLink projectId=" + event.projectId + " dialogId=" + event.dialogId);
    if (std::to_string(user_.id) != event.projectId) {
        log.w(this, "_openDialogFromDeepLink: another project, link:" + event.projectId +
                        " user:" + std::to_string(user_.id));
        MessengerPresentation p;
        p.kind = MessengerPresentation::Kind::deepLinkProjectMismatch;
        present(emitter, p);
        co_return;
    }
    // One link can come twice (the pending link and the ready event): its
    // chat is open already.
    if ((!linkOpened_.link.empty() && linkOpened_.link == event.dialogId) ||
        mainWindow_.openChatDialogId() == event.dialogId) {
        log.d(this, "_openDialogFromDeepLink: its chat is open already");
        co_return;
    }
    if (const Loaded* s = loaded()) {
        for (const auto* list : {&s->openedDialogs, &s->projectDialogs, &s->archivedDialogs}) {
            if (findById(*list, event.dialogId)) {
                linkOpened_ = {event.dialogId, event.dialogId};
                emitOpenDialog(emitter, event.dialogId);
                co_return;
            }
        }
    }
    setDataLoading(emitter, true);
    std::string client;
    bool fallBack = false;
    try {
        client = co_await source_.getExternalClientIdByDialogId(event.dialogId);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.w(this, "_openDialogFromDeepLink: getExternalClientIdByDialogId", error);
        setDataLoading(emitter, false);
        fallBack = !handleInitiateDialogError(error, emitter);
        if (!fallBack)
            co_return;
    }
    if (fallBack) {
        co_await tryFindAndOpenExistingDialog(event.dialogId, emitter);
        co_return;
    }
    try {
        const MessengerDialog found = co_await source_.findOpenDialogByExternalClientId(client);
        setDataLoading(emitter, false);
        rememberLinked(found);
        linkOpened_ = {event.dialogId, found.id};
        emitOpenDialog(emitter, found.id);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.d(this, "_openDialogFromDeepLink: no open dialog with the client");
        setDataLoading(emitter, false);
        MessengerPresentation p;
        p.kind = MessengerPresentation::Kind::showDeepLinkTextInputDialog;
        p.dialogId = event.dialogId;
        p.externalClientId = client;
        present(emitter, p);
    }
}

Task<void> MessengerBloc::onCreateFromDeepLink(const MessengerCreateDialogFromDeepLinkWithTextEvent& event,
                                               Emitter<State>& emitter)
{
    log.d(this, "_createDialogFromDeepLinkWithText dialogId:" + event.dialogId);
    bool fallBack = false;
    try {
        setDataLoading(emitter, true);
        co_await source_.initiateNewDialogByManager(event.externalClientId, event.text);
        auto page = co_await source_.getOpenedDialogsByManager();
        cacheOpened(page);
        const MessengerDialog* found = findByExternalChatId(page.dialogs, event.externalClientId);
        if (!found) {
            log.w(this, "_createDialogFromDeepLinkWithText: the new dialog is not on the first page");
            setDataLoading(emitter, false);
            co_return;
        }
        const std::string id = found->id;
        if (const Loaded* s = loaded()) {
            Loaded next = *s;
            next.isDataLoading = false;
            next.openedDialogs = page.dialogs;
            next.openedDialogsTotal = page.total;
            next.openedDialogsHasMore = page.hasMore;
            emitter(std::move(next));
        }
        linkOpened_ = {event.dialogId, id};
        emitOpenDialog(emitter, id);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.w(this, "_createDialogFromDeepLinkWithText", error);
        setDataLoading(emitter, false);
        fallBack = !handleInitiateDialogError(error, emitter);
    }
    if (fallBack)
        co_await tryFindAndOpenExistingDialog(event.dialogId, emitter);
}

Task<void> MessengerBloc::onReopenArchived(const MessengerReopenArchivedDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_reopenArchivedDialog dialogId:" + event.dialogId);
    try {
        setDataLoading(emitter, true);
        const std::string client = co_await source_.getExternalClientIdByDialogId(event.dialogId);
        co_await source_.initiateNewDialogByManager(client, event.text);
        auto page = co_await source_.getOpenedDialogsByManager();
        cacheOpened(page);
        const MessengerDialog* found = findByExternalChatId(page.dialogs, client);
        const std::optional<std::string> id = found ? std::optional(found->id) : std::nullopt;
        if (const Loaded* s = loaded()) {
            Loaded next = *s;
            next.isDataLoading = false;
            next.openedDialogs = page.dialogs;
            next.openedDialogsTotal = page.total;
            next.openedDialogsHasMore = page.hasMore;
            emitter(std::move(next));
        }
        if (id)
            emitOpenDialog(emitter, *id, true);
        else
            log.w(this, "_reopenArchivedDialog: the new dialog is not on the first page");
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.w(this, "_reopenArchivedDialog", error);
        setDataLoading(emitter, false);
        handleInitiateDialogError(error, emitter);
    }
}

} // namespace tvy
