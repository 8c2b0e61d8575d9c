#include "bloc/messenger/messenger_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/date_time_helper.h"
#include "bloc/messenger/dialog_rows.h"
#include "bloc/messenger/messenger_live_events.h"
#include "bloc/messenger_dialog/messenger_dialog_screens.h"

#include <QCoreApplication>

#include <algorithm>

namespace tvy {

namespace {

using namespace dialog_rows;
using Kind = MessengerPresentation::Kind;

QString trList(const char* text) { return QCoreApplication::translate("MessengerBloc", text); }

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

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

MessengerPresentation prompt(Kind kind, MessengerScopeTab tab = MessengerScopeTab::mine)
{
    MessengerPresentation p;
    p.kind = kind;
    p.tab = tab;
    return p;
}

} // namespace

MessengerBloc::MessengerBloc(MessengerListSource& source, EventsListenerRegistrar& events,
                             MessengerMainWindow& mainWindow, QObject* parent)
    : AbstractEventsBloc(events, MessengerLoadingState{}, parent), source_(source), mainWindow_(mainWindow),
      opened_(source), actions_(source, user_), links_(source),
      tabs_([this](MessengerScopeTab tab) { loadMore(int(tab)); })
{
    auto u = source_.getUser();
    if (!u)
        throw std::runtime_error("MessengerBloc: no signed-in user");
    user_ = *u;
    isKetuActivated_ = user_.ketuId.has_value();

    on<MessengerLoadEvent>(&MessengerBloc::onLoad, droppable());
    onIf<MessengerLoadOpenedDialogsEvent, Loaded>(&MessengerBloc::onLoadOpened, droppable());
    // "All" and "Closed" load alike; all three tabs page alike.
    onIf<MessengerLoadProjectDialogsEvent, Loaded>(
        [this](const auto& e, Emitter<State>& em) { return loadList(MessengerScopeTab::all, e.channel, em); },
        droppable());
    onIf<MessengerLoadClosedDialogsEvent, Loaded>(
        [this](const auto& e, Emitter<State>& em) { return loadList(MessengerScopeTab::closed, e.channel, em); },
        droppable());
    onIf<MessengerLoadMoreOpenedDialogsEvent, Loaded>(
        [this](const auto&, Emitter<State>& emitter) { return loadMoreList(MessengerScopeTab::mine, emitter); },
        droppable());
    onIf<MessengerLoadMoreProjectDialogsEvent, Loaded>(
        [this](const auto&, Emitter<State>& emitter) { return loadMoreList(MessengerScopeTab::all, emitter); },
        droppable());
    onIf<MessengerLoadMoreClosedDialogsEvent, Loaded>(
        [this](const auto&, Emitter<State>& emitter) { return loadMoreList(MessengerScopeTab::closed, emitter); },
        droppable());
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

    QObject::connect(this, &BlocBase::stateChanged, this, [this] {
        const Loaded* s = loaded();
        if (!s)
            return; // the page shows no list meanwhile; the rows come back with the next loaded state
        tabs_.show(*s);
        // What the page shows, for whoever reads the log after the agent.
        const std::string top = s->openedDialogs.empty() ? std::string("none")
                                                         : s->openedDialogs.front().id + " unread " +
                                                               std::to_string(s->openedDialogs.front().unreadCount);
        log.d(this, "rows shown: mine " + std::to_string(s->openedDialogs.size()) + ", all " +
                        std::to_string(s->projectDialogs.size()) + ", closed " +
                        std::to_string(s->archivedDialogs.size()) + ", queued " +
                        std::to_string(s->dialogsWithoutManager) + ", top " + top);
    });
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
            std::visit([this](auto live) { add(std::move(live)); }, messengerLiveEvent(event));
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
    return MessengerDialogListModel::toMap(DialogTabs::info(MessengerScopeTab(tab), *loaded()));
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
    // A dialog found by its client may lie beyond the loaded pages.
    return links_.found(dialogId);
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

// --- helpers

void MessengerBloc::addRealtimeLoad(MessengerLoadEvent event)
{
    // While a load runs, this one comes once after it, with the newest values.
    if (!isClosed() && loads_.startOrDefer(event))
        add(std::move(event));
}

void MessengerBloc::load()
{
    if (!loads_.tryStart()) {
        log.d(this, "_messengerLoadEvent: a load runs already");
        return;
    }
    add(MessengerLoadEvent{});
}

MessengerLoadedState MessengerBloc::withOpened(Loaded next, std::vector<MessengerDialog> rows)
{
    auto r = changedOpened(std::move(rows), next.openedDialogsTotal, next.openedDialogs.size(),
                           next.openedDialogsHasMore);
    next.openedDialogs = r.dialogs;
    next.openedDialogsTotal = r.total;
    cacheOpened(std::move(r));
    return next;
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
        returns_.reassigned(dialogId);
}

void MessengerBloc::failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter)
{
    log.e(this, handler, error);
    emitter(MessengerErrorState{{}, ApiException::getUserMessage(error)});
}

void MessengerBloc::setDataLoading(Emitter<State>& emitter, bool loading)
{
    emitChanged<Loaded>(emitter, [&](Loaded& s) { s.isDataLoading = loading; });
}

void MessengerBloc::notify(Emitter<State>& emitter, const QString& text, ui::SnackBarType type)
{
    MessengerPresentation p = prompt(Kind::notification);
    p.message = text;
    p.type = type;
    present(emitter, p);
}

void MessengerBloc::emitOpenDialog(Emitter<State>& emitter, const std::string& dialogId, bool replaceCurrentRoute)
{
    if (isClosed())
        return;
    MessengerPresentation p = prompt(Kind::openDialogFromDeepLink);
    p.dialogId = dialogId;
    p.replaceCurrentRoute = replaceCurrentRoute;
    present(emitter, p);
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
            if (auto next = self->loads_.finish())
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
        std::optional<std::int64_t> loadedTotal;
        if (const Loaded* s = loaded()) {
            base = *s;
            tail = event.dropDialogId ? without(s->openedDialogs, *event.dropDialogId) : s->openedDialogs;
            loadedTotal = s->openedDialogsTotal;
        }
        const std::uint64_t generation = loads_.nextGeneration();
        const Channel_ channel = base.openedDialogsChannel;
        auto g = guard();
        // The page and the count are asked for together.
        auto opened = opened_.first(channel, event, std::move(tail), loadedTotal,
                                    [this, g](const MessengerProjectDialogsResult& r) {
                                        if (g.isOpen())
                                            add(MessengerDeferredUpdateOpenedDialogs{{}, r});
                                    });
        Task<std::int64_t> withoutManager;
        if (!event.dialogsWithoutManager)
            withoutManager = source_.getCachedDialogsWithoutManager([this, g](const std::int64_t& count) {
                if (g.isOpen())
                    add(MessengerDeferredUpdateDialogsWithoutManager{{}, count});
            });
        const MessengerProjectDialogsResult result = co_await std::move(opened);
        const std::int64_t count =
            event.dialogsWithoutManager ? *event.dialogsWithoutManager : co_await std::move(withoutManager);

        if (!loads_.isNewest(generation)) {
            log.d(this, "_messengerLoadEvent: a newer load started, this one is dropped");
            co_return;
        }
        // The other tabs as they were, shown as loading until the secondary
        // load below ends.
        Loaded next;
        for (const auto tab : {MessengerScopeTab::all, MessengerScopeTab::closed}) {
            const DialogTabs::Fields& f = DialogTabs::of(tab);
            next.*f.dialogs = base.*f.dialogs;
            next.*f.total = base.*f.total;
            next.*f.hasMore = base.*f.hasMore;
            next.*f.channel = base.*f.channel;
        }
        next.dialogsWithoutManager = count;
        next.openedDialogs = result.dialogs;
        next.openedDialogsTotal = result.total;
        next.openedDialogsHasMore = result.hasMore;
        next.openedDialogsChannel = channel;
        next.openedDialogsSmsTotal = result.smsTotal ? result.smsTotal : base.openedDialogsSmsTotal;
        next.openedDialogsChatTotal = result.chatTotal ? result.chatTotal : base.openedDialogsChatTotal;
        next.hasAccessToAllDialogs = hasAccess;
        emitter(next);

        if (!event.openedDialogs || !event.dialogsWithoutManager) {
            mainWindow_.reportDialogsCount(badge(result, count, mainWindow_.openChatDialogId()));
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
        const std::uint64_t generation = loads_.nextGeneration();
        auto r = co_await source_.getOpenedDialogsByManager(event.channel);
        if (!loads_.isNewest(generation))
            co_return;
        emitChanged<Loaded>(emitter, [&](Loaded& s) {
            DialogTabs::setRows(s, MessengerScopeTab::mine, r);
            s.openedDialogsChannel = event.channel;
            s.openedDialogsSmsTotal = r.smsTotal ? r.smsTotal : s.openedDialogsSmsTotal;
            s.openedDialogsChatTotal = r.chatTotal ? r.chatTotal : s.openedDialogsChatTotal;
            s.isDataLoading = false;
        });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_loadOpenedDialogs", std::current_exception(), emitter);
    }
}

Task<MessengerProjectDialogsResult> MessengerBloc::fetch(MessengerScopeTab tab, Channel_ channel, std::int64_t offset)
{
    switch (tab) {
    case MessengerScopeTab::mine:
        co_return co_await opened_.next(channel, offset);
    case MessengerScopeTab::all:
        co_return co_await returns_.filtered([&] { return source_.getProjectDialogs(channel, offset); });
    case MessengerScopeTab::closed:
        break;
    }
    co_return co_await source_.getClosedDialogs(channel, offset);
}

Task<void> MessengerBloc::loadList(MessengerScopeTab tab, Channel_ channel, Emitter<State>& emitter)
{
    const DialogTabs::Fields& list = DialogTabs::of(tab);
    log.d(this, std::string(list.load) + " channel:" + name(channel));
    try {
        setDataLoading(emitter, true);
        auto r = co_await fetch(tab, channel, 0);
        emitChanged<Loaded>(emitter, [&](Loaded& s) {
            DialogTabs::setFirstPage(s, tab, channel, r, DateTimeHelper::now());
            s.isDataLoading = false;
            s.*list.loadingMore = false;
        });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.e(this, list.load, error);
        if (const Loaded* s = loaded()) {
            // The channel menu goes back to the list's channel.
            if (channel != s->*list.channel) {
                MessengerPresentation p = prompt(Kind::restoreChannel, tab);
                p.channel = s->*list.channel;
                present(emitter, p);
            }
            emitChanged<Loaded>(emitter, [&](Loaded& s) {
                s.isDataLoading = false;
                s.*list.hasLoaded = true;
            });
            notify(emitter, QString::fromStdString(ApiException::getUserMessage(error)), ui::SnackBarType::Alert);
        }
    }
}

Task<void> MessengerBloc::onLoadSecondaryTabs(const MessengerLoadSecondaryTabsEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_loadSecondaryTabs project:" + name(event.projectChannel) + " closed:" + name(event.closedChannel));
    try {
        auto project = fetch(MessengerScopeTab::all, event.projectChannel, 0);
        auto closed = fetch(MessengerScopeTab::closed, event.closedChannel, 0);
        auto p = co_await std::move(project);
        auto c = co_await std::move(closed);
        emitChanged<Loaded>(emitter, [&](Loaded& s) {
            const QDateTime now = DateTimeHelper::now();
            DialogTabs::setFirstPage(s, MessengerScopeTab::all, event.projectChannel, p, now);
            DialogTabs::setFirstPage(s, MessengerScopeTab::closed, event.closedChannel, c, now);
        });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_loadSecondaryTabs", std::current_exception());
        emitChanged<Loaded>(emitter, [](Loaded& s) {
            s.hasLoadedProjectDialogs = true;
            s.hasLoadedArchivedDialogs = true;
        });
    }
}

// --- paging

Task<void> MessengerBloc::loadMoreList(MessengerScopeTab tab, Emitter<State>& emitter)
{
    const Loaded* s = loaded();
    if (!DialogTabs::canLoadMore(tab, *s))
        co_return;
    const DialogTabs::Fields& list = DialogTabs::of(tab);
    const bool mine = tab == MessengerScopeTab::mine;
    const auto offset = std::int64_t((s->*list.dialogs).size());
    const Channel_ channel = s->*list.channel;
    log.d(this, std::string(list.loadMore) + " offset:" + std::to_string(offset));
    const auto setFlag = [&](bool loading) {
        emitChanged<Loaded>(emitter, [&](Loaded& l) { l.*list.loadingMore = loading; });
    };
    try {
        setFlag(true);
        // My chats share the load generation with the full load and the
        // tab's reload: a page that answers after a newer list is dropped.
        const std::uint64_t generation = mine ? loads_.nextGeneration() : 0;
        auto page = co_await fetch(tab, channel, offset);
        if (mine && !loads_.isNewest(generation)) {
            setFlag(false);
            co_return;
        }
        const Loaded* now = loaded();
        if (!now)
            co_return;
        Loaded after = *now;
        DialogTabs::addPage(after, tab, page);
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
        setFlag(false);
    }
}

// --- counters

void MessengerBloc::onUpdateWithoutManager(const MessengerUpdateDialogsWithoutManagerEvent& event,
                                           Emitter<State>& emitter)
{
    log.d(this, "_updateDialogsWithoutManager count:" + std::to_string(event.count));
    emitChanged<Loaded>(emitter, [&](Loaded& s) { s.dialogsWithoutManager = event.count; });
}

void MessengerBloc::onDeferredWithoutManager(const MessengerDeferredUpdateDialogsWithoutManager& event,
                                             Emitter<State>& emitter)
{
    log.d(this, "_deferredUpdateDialogsWithoutManager count:" + std::to_string(event.count));
    emitChanged<Loaded>(emitter, [&](Loaded& s) { s.dialogsWithoutManager = event.count; });
}

void MessengerBloc::onDeferredOpened(const MessengerDeferredUpdateOpenedDialogs& event, Emitter<State>& emitter)
{
    log.d(this, "_deferredUpdateOpenedDialogs");
    const Loaded* s = loaded();
    if (!s || s->openedDialogsChannel != Channel_::all)
        return;
    emitChanged<Loaded>(emitter, [&](Loaded& l) {
        DialogTabs::setRows(l, MessengerScopeTab::mine, event.result);
        l.openedDialogsSmsTotal = event.result.smsTotal;
        l.openedDialogsChatTotal = event.result.chatTotal;
    });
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
    bool changed = false;
    auto rows = read(s->openedDialogs, event.dialogId, &changed);
    if (changed)
        emitter(withOpened(*s, std::move(rows)));
}

void MessengerBloc::onExitChat(const MessengerExitDialogChatEvent& event, Emitter<State>&)
{
    log.d(this, "_exitDialogChat dialogId:" + event.dialogId);
    links_.chatLeft(event.dialogId);
    if (mainWindow_.openChatDialogId() == event.dialogId)
        mainWindow_.setOpenChatDialogId("");
}

Task<void> MessengerBloc::onCloseDialog(const MessengerCloseDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_closeDialog dialogId:" + event.dialogId);
    const DialogActions::Closed closed = co_await actions_.close(event.dialogId);
    if (!closed.success)
        notify(emitter, closed.alert, ui::SnackBarType::Alert);
    add(MessengerRemoveDialogHandlerEvent{{}, event.dialogId, closed.success});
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
    emitter(withOpened(*s, without(s->openedDialogs, event.dialogId)));
    source_.removeMedia(event.dialogId);
}

Task<void> MessengerBloc::onTransfer(const MessengerTransferDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_transferDialog dialogId:" + event.dialogId + " to:" + event.toManagerId);
    const bool self = actions_.isSelf(event.toManagerId);
    DialogActions::Transferred t = co_await actions_.transfer(event.dialogId, event.toManagerId, event.message);
    if (const Loaded* s = loaded(); s && t.answered && !self)
        add(MessengerLoadProjectDialogsEvent{{}, s->projectDialogsChannel});
    const bool success = t.success;
    if (!success) {
        forgetIfReassigned(event.dialogId);
        if (returns_.isReturned(event.dialogId))
            t.text = DialogActions::returnedToQueue();
    }
    if (self && success) {
        try {
            auto r = co_await source_.getOpenedDialogsByManager();
            cacheOpened(r);
            emitChanged<Loaded>(emitter, [&](Loaded& s) { DialogTabs::setRows(s, MessengerScopeTab::mine, r); });
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            log.e(this, "_transferDialog: reload", std::current_exception());
        }
        present(emitter, prompt(Kind::switchToScopeTab, MessengerScopeTab::mine));
        co_return;
    }
    add(MessengerRemoveDialogHandlerEvent{{}, event.dialogId, success});
    notify(emitter, t.text, success ? ui::SnackBarType::Info : ui::SnackBarType::Alert);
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
        MessengerPresentation p = prompt(Kind::dialogAutoClosed);
        p.message = trList(QT_TRANSLATE_NOOP(
            "MessengerBloc", "This dialog was automatically closed due to no response from the client"));
        present(emitter, withOpened(*s, without(s->openedDialogs, event.dialogId)), p);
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
    returns_.returned(event.dialogId);
    if (!event.dialogId.empty() && mainWindow_.openChatDialogId() == event.dialogId) {
        mainWindow_.setOpenChatDialogId("");
        MessengerPresentation p = prompt(Kind::dialogAutoClosed);
        p.message = trList(QT_TRANSLATE_NOOP(
            "MessengerBloc", "The dialog has been returned to the queue because the client has been waiting for a "
                             "reply for a long time"));
        present(emitter, p);
    }
    const Loaded* s = loaded();
    if (!s)
        return;
    auto project = without(s->projectDialogs, event.dialogId);
    Loaded next = withOpened(*s, without(s->openedDialogs, event.dialogId));
    next.projectDialogsTotal = s->projectDialogsTotal - std::int64_t(s->projectDialogs.size() - project.size());
    next.projectDialogs = std::move(project);
    emitter(std::move(next));
}

void MessengerBloc::onCounterClearedWSS(const MessengerDialogCounterClearedWSSEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_dialogCounterClearedWSS dialogId:" + event.dialogId);
    if (const Loaded* s = loaded())
        emitter(withOpened(*s, read(s->openedDialogs, event.dialogId)));
}

void MessengerBloc::onAccessChanged(const MessengerDialogsAccessChangedEvent& event, Emitter<State>& emitter)
{
    log.d(this, std::string("_dialogsAccessChanged hasAccess:") + (event.hasAccess ? "true" : "false"));
    const Loaded* s = loaded();
    if (!s || event.hasAccess == s->hasAccessToAllDialogs)
        return;
    const MessengerLoadSecondaryTabsEvent load{{}, s->projectDialogsChannel, s->archivedDialogsChannel};
    emitChanged<Loaded>(emitter, [&](Loaded& l) {
        l.hasAccessToAllDialogs = event.hasAccess;
        if (event.hasAccess)
            return;
        for (const auto tab : {MessengerScopeTab::all, MessengerScopeTab::closed}) {
            const DialogTabs::Fields& f = DialogTabs::of(tab);
            (l.*f.dialogs).clear();
            l.*f.total = 0;
            l.*f.hasMore = false;
            l.*f.hasLoaded = false;
        }
    });
    if (event.hasAccess)
        add(load);
}

void MessengerBloc::onDraft(const MessengerUpdateDialogDraftEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_updateDialogDraft dialogId:" + event.dialogId);
    const Loaded* s = loaded();
    if (!s)
        return;
    const Draft draft{event.dialogId, event.draftText, event.lastMessage, event.direction, event.lastMessageTime};
    bool openedChanged = false;
    bool projectChanged = false;
    auto opened = withDraft(s->openedDialogs, draft, openedChanged);
    auto project = withDraft(s->projectDialogs, draft, projectChanged);
    if (!openedChanged && !projectChanged)
        return;
    Loaded next = openedChanged ? withOpened(*s, std::move(opened)) : *s;
    next.projectDialogs = std::move(project);
    emitter(std::move(next));
}

// --- dialog links and reopening

bool MessengerBloc::handleInitiateDialogError(std::exception_ptr error, Emitter<State>& emitter)
{
    const std::optional<QString> text = DialogLinks::refusal(error);
    if (text)
        notify(emitter, *text, ui::SnackBarType::Alert);
    return text.has_value();
}

void MessengerBloc::showStarted(Emitter<State>& emitter, const MessengerProjectDialogsResult& page)
{
    emitChanged<Loaded>(emitter, [&](Loaded& s) {
        s.isDataLoading = false;
        DialogTabs::setRows(s, MessengerScopeTab::mine, page);
    });
}

Task<void> MessengerBloc::onOpenFromDeepLink(const MessengerOpenDialogFromDeepLinkEvent& event,
                                             Emitter<State>& emitter)
{
    log.d(this, "_openDialogFromDeepLink projectId=" + event.projectId + " dialogId=" + event.dialogId);
    if (std::to_string(user_.id) != event.projectId) {
        log.w(this, "_openDialogFromDeepLink: another project, link:" + event.projectId +
                        " user:" + std::to_string(user_.id));
        present(emitter, prompt(Kind::deepLinkProjectMismatch));
        co_return;
    }
    // One link can come twice (the pending link and the ready event): its
    // chat is open already.
    if (links_.isOpen(event.dialogId) || mainWindow_.openChatDialogId() == event.dialogId) {
        log.d(this, "_openDialogFromDeepLink: its chat is open already");
        co_return;
    }
    if (const Loaded* s = loaded()) {
        for (const auto* list : {&s->openedDialogs, &s->projectDialogs, &s->archivedDialogs}) {
            if (findById(*list, event.dialogId)) {
                links_.opened(event.dialogId, event.dialogId);
                emitOpenDialog(emitter, event.dialogId);
                co_return;
            }
        }
    }
    setDataLoading(emitter, true);
    const DialogLinks::Lookup found = co_await links_.lookUp(event.dialogId);
    setDataLoading(emitter, false);
    if (found.error) {
        if (handleInitiateDialogError(found.error, emitter))
            co_return;
        if (auto existing = co_await links_.findExisting(event.dialogId))
            emitOpenDialog(emitter, existing->id);
    } else if (found.open) {
        links_.opened(event.dialogId, found.open->id);
        emitOpenDialog(emitter, found.open->id);
    } else {
        MessengerPresentation p = prompt(Kind::showDeepLinkTextInputDialog);
        p.dialogId = event.dialogId;
        p.externalClientId = found.client;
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
        const DialogLinks::Started started = co_await links_.start(event.externalClientId, event.text);
        cacheOpened(started.page);
        if (!started.dialogId) {
            log.w(this, "_createDialogFromDeepLinkWithText: the new dialog is not on the first page");
            setDataLoading(emitter, false);
            co_return;
        }
        showStarted(emitter, started.page);
        links_.opened(event.dialogId, *started.dialogId);
        emitOpenDialog(emitter, *started.dialogId);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.w(this, "_createDialogFromDeepLinkWithText", error);
        setDataLoading(emitter, false);
        fallBack = !handleInitiateDialogError(error, emitter);
    }
    if (fallBack)
        if (auto existing = co_await links_.findExisting(event.dialogId))
            emitOpenDialog(emitter, existing->id);
}

Task<void> MessengerBloc::onReopenArchived(const MessengerReopenArchivedDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_reopenArchivedDialog dialogId:" + event.dialogId);
    try {
        setDataLoading(emitter, true);
        const std::string client = co_await source_.getExternalClientIdByDialogId(event.dialogId);
        const DialogLinks::Started started = co_await links_.start(client, event.text);
        cacheOpened(started.page);
        showStarted(emitter, started.page);
        if (started.dialogId)
            emitOpenDialog(emitter, *started.dialogId, true);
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

#include "moc_messenger_bloc.cpp"
