/*
 * Turns the messenger page's requests, real-time events and link events into one state at a time,
 * and fills the three tab models from each loaded state. Calls from the view and the feeds add
 * events; the constructor ties each event type to a handler, which waits for the source or a part
 * and then emits a state, presents a one-shot word, or adds a further event. Full loads pass
 * through loads_, whose gate is taken before the event is added and freed when onLoad ends.
 * Handlers that wait read loaded() again afterwards, because the state may have changed or stopped
 * being a loaded one.
 */
#include "bloc/messenger/messenger_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/date_time_helper.h"
#include "bloc/messenger/dialog_rows.h"
#include "bloc/messenger/messenger_live_events.h"
#include "bloc/messenger/messenger_prompts.h"
#include "bloc/messenger_dialog/messenger_dialog_screens.h"

#include <QScopeGuard>

namespace tvy {

namespace {

using namespace dialog_rows;
namespace prompts = messenger_prompts;

std::string name(MessengerProjectDialogChannel channel) { return std::string(channelName(channel)); }

} // namespace

// Members are built in the order the header declares them. live_ keeps references to chat_, cache_
// and returns_, so it must stay declared after them. user_ still has its default value while it is
// handed to the parts; the body fills it in.
MessengerBloc::MessengerBloc(MessengerListSource& source, EventsListenerRegistrar& events,
                             MessengerMainWindow& mainWindow, QObject* parent)
    : AbstractEventsBloc(events, MessengerLoadingState{}, parent), source_(source), mainWindow_(mainWindow),
      opened_(source), cache_(source), actions_(source, user_), links_(source),
      chat_(mainWindow, links_, user_), feeds_(mainWindow, source),
      pages_(source, opened_, returns_),
      tabs_([this](MessengerScopeTab tab) { loadMore(int(tab)); }),
      live_({.tag = this,
             .add = [this](LiveHandlers::Event e) { addAny(std::optional(std::move(e))); },
             .load = [this](MessengerLoadEvent event) { addRealtimeLoad(std::move(event)); },
             .source = source,
             .chat = chat_,
             .cache = cache_,
             .returns = returns_}),
      linkEvents_({.tag = this,
                   .user = user_,
                   .links = links_,
                   .chat = chat_,
                   .cache = cache_})
{
    auto u = source_.getUser();
    if (!u)
        throw std::runtime_error("MessengerBloc: no signed-in user");
    user_ = *u;
    // Set once here: a ketuId that arrives later does not change it for this controller, and
    // onLoad goes by it on each run.
    isKetuActivated_ = user_.ketuId.has_value();

    on<MessengerLoadEvent>(&MessengerBloc::onLoad, droppable());
    // "My chats" has a handler of its own because its reload takes part in the load generation,
    // which loadList leaves alone.
    onIf<MessengerLoadOpenedDialogsEvent, Loaded>(&MessengerBloc::onLoadOpened, droppable());
    // "All" and "Closed" load alike; all three tabs page alike.
    onIf<MessengerLoadProjectDialogsEvent, Loaded>(
        [this](const auto& e, Emitter<State>& em) { return loadList(MessengerScopeTab::all, e.channel, em); },
        droppable());
    onIf<MessengerLoadClosedDialogsEvent, Loaded>(
        [this](const auto& e, Emitter<State>& em) { return loadList(MessengerScopeTab::closed, e.channel, em); },
        droppable());
    // The inner lambda copies this and the tab, since the outer one is gone when the constructor
    // returns, long before a handler runs.
    const auto more = [this](MessengerScopeTab tab) {
        return [this, tab](const auto&, Emitter<State>& emitter) { return loadMoreList(tab, emitter); };
    };
    onIf<MessengerLoadMoreOpenedDialogsEvent, Loaded>(more(MessengerScopeTab::mine), droppable());
    onIf<MessengerLoadMoreProjectDialogsEvent, Loaded>(more(MessengerScopeTab::all), droppable());
    onIf<MessengerLoadMoreClosedDialogsEvent, Loaded>(more(MessengerScopeTab::closed), droppable());
    onIf<MessengerLoadSecondaryTabsEvent, Loaded>(&MessengerBloc::onLoadSecondaryTabs, droppable());
    onIf<MessengerGetFreeDialogEvent, Loaded>(&MessengerBloc::onGetFreeDialog, droppable());
    // The queue count, from a real-time event or the cache's refresh.
    const auto queued = [this](const char* handler) {
        // Copying the pointer is enough for the handler's name: it is given string literals, which
        // live as long as the program.
        return [this, handler](const auto& event, Emitter<State>& emitter) {
            log.d(this, std::string(handler) + " count:" + std::to_string(event.count));
            emitChanged<Loaded>(emitter, [&](Loaded& s) { s.dialogsWithoutManager = event.count; });
        };
    };
    onIf<MessengerUpdateDialogsWithoutManagerEvent, Loaded>(queued("_updateDialogsWithoutManager"), droppable());
    // From here on the handlers are not tied to a loaded state and check loaded() themselves where
    // they need the lists. Opening a chat, for one, must reach chat_ even when no list is there.
    on<MessengerOpenDialogChatEvent>(&MessengerBloc::onOpenChat, droppable());
    on<MessengerRemoveDialogHandlerEvent>(&MessengerBloc::onRemoveDialog, droppable());
    on<MessengerTransferDialogEvent>(&MessengerBloc::onTransfer, droppable());
    on<MessengerCloseDialogEvent>(&MessengerBloc::onCloseDialog, droppable());
    on<MessengerNoKetuIdEvent>(
        [this](const auto& event, Emitter<State>& emitter) {
            log.d(this, "_noKetuId projectId:" + std::to_string(event.projectId));
            emitter(MessengerNoKetuIdState{{}, event.projectId});
        },
        droppable());
    on<MessengerOpenDialogFromDeepLinkEvent>(&MessengerBloc::followLink<MessengerOpenDialogFromDeepLinkEvent>,
                                             droppable());
    on<MessengerCreateDialogFromDeepLinkWithTextEvent>(
        &MessengerBloc::followLink<MessengerCreateDialogFromDeepLinkWithTextEvent>, droppable());
    on<MessengerReopenArchivedDialogEvent>(&MessengerBloc::followLink<MessengerReopenArchivedDialogEvent>,
                                           droppable());
    on<MessengerDeferredUpdateDialogsWithoutManager>(queued("_deferredUpdateDialogsWithoutManager"));
    // The cache's refresh of the first page of "My chats", while it shows
    // all channels.
    on<MessengerDeferredUpdateOpenedDialogs>([this](const auto& event, Emitter<State>& emitter) {
        // The channel is checked when the event is handled, not when the refresh was asked for. An
        // agent who has switched to the sms filter by then keeps the sms rows, and the refreshed
        // page of all channels is ignored.
        log.d(this, "_deferredUpdateOpenedDialogs");
        if (const Loaded* s = loaded(); !s || s->openedDialogsChannel != Channel_::all)
            return;
        emitChanged<Loaded>(emitter, [&](Loaded& l) {
            DialogTabs::setRows(l, MessengerScopeTab::mine, event.result);
            l.openedDialogsSmsTotal = event.result.smsTotal;
            l.openedDialogsChatTotal = event.result.chatTotal;
        });
    });
    on<MessengerExitDialogChatEvent>([this](const auto& event, Emitter<State>&) {
        log.d(this, "_exitDialogChat dialogId:" + event.dialogId);
        links_.chatLeft(event.dialogId);
        chat_.leave(event.dialogId);
    });
    // The real-time events that change the lists, and the drafts of the rows.
    answerLive<MessengerGetFreeDialogWSSEvent, MessengerChatMessageWSSEvent, MessengerCloseDialogWSSEvent,
               MessengerDialogAutoClosedWSSEvent, MessengerDialogReturnedToQueueWSSEvent,
               MessengerDialogCounterClearedWSSEvent, MessengerDialogsAccessChangedEvent,
               MessengerUpdateDialogDraftEvent>();
    // isDataLoading joins the loaded state's own flag with the busy flag of linkEvents_, so its
    // signal has to follow both. With only the first connection, a link that starts or ends
    // without a state change would leave the progress bar as it was.
    connect(this, &BlocBase::stateChanged, this, &MessengerBloc::dataLoadingChanged);
    connect(&linkEvents_, &BlocPart::changed, this, &MessengerBloc::dataLoadingChanged);

    QObject::connect(this, &BlocBase::stateChanged, this, [this] {
        const Loaded* s = loaded();
        if (!s)
            return; // the page shows no list meanwhile; the rows come back with the next loaded state
        tabs_.show(*s);
        log.d(this, DialogTabs::summary(*s)); // for whoever reads the log after the agent
    });
}

MessengerBloc::~MessengerBloc() = default;

// The feeds are connected before the first load is asked for, so a change that comes while that
// load runs still reaches the controller.
void MessengerBloc::start()
{
    AbstractEventsBloc::start();
    feeds_.start(
        [this, g = guard()](MessengerLiveEvent event) {
            // The visit unpacks the variant, so add gets the concrete event type, which is what
            // the handlers are registered by. The guard keeps a late callback from adding to a
            // closed controller.
            if (g.isOpen())
                std::visit([this](auto live) { add(std::move(live)); }, std::move(event));
        },
        [this, g = guard()](MessengerUpdateDialogDraftEvent draft) {
            if (g.isOpen())
                add(std::move(draft));
        });
    addRealtimeLoad(MessengerLoadEvent{});
}

// The sources of new events are stopped first, so the feeds and the link part bring nothing more
// while the base class winds down.
Task<void> MessengerBloc::close()
{
    feeds_.stop();
    linkEvents_.close();
    co_await AbstractEventsBloc::close();
}

// --- the QML face

// The statuses in the order of the states.
static_assert(std::is_same_v<std::variant_alternative_t<int(MessengerBloc::Status::Error), MessengerState>,
                             MessengerErrorState> &&
              std::is_same_v<std::variant_alternative_t<int(MessengerBloc::Status::NoKetuId), MessengerState>,
                             MessengerNoKetuIdState> &&
              std::is_same_v<std::variant_alternative_t<int(MessengerBloc::Status::Loaded), MessengerState>,
                             MessengerLoadedState>);

// The cast relies on both orders being the same, which the asserts above hold to: a loaded state
// is alternative 3, and Status(3) is Loaded. A new state put before one of the checked ones fails
// to compile until Status follows.
MessengerBloc::Status MessengerBloc::status() const { return Status(state().index()); }

QString MessengerBloc::errorMessage() const
{
    const auto* e = std::get_if<MessengerErrorState>(&state());
    return e ? QString::fromStdString(e->message) : QString();
}

// The empty map stands for two cases: no loaded state, or a tab outside 0 to 2. The range is
// checked before the number becomes a MessengerScopeTab.
QVariantMap MessengerBloc::tabInfo(int tab) const
{
    // From the state itself: the page reads it while the state changes,
    // before the tab models follow.
    if (!loaded() || tab < 0 || tab > 2)
        return {};
    return MessengerDialogListModel::toMap(DialogTabs::info(MessengerScopeTab(tab), *loaded()));
}

// DialogTabs turns the plain numbers into the tab's own event; when it answers with none, addAny
// adds nothing.
void MessengerBloc::reloadTab(int tab, int channel) { addAny(DialogTabs::reload(tab, channel)); }

// The view is not the only caller: tabs_ was given this method as its callback, so both ways of
// asking for more rows end in the same event and the same checks.
void MessengerBloc::loadMore(int tab) { addAny(DialogTabs::more(tab)); }

bool MessengerBloc::hasDialog(const QString& dialogId) const
{
    return chat_.find(loaded(), dialogId.toStdString()) != nullptr;
}

// Answers at once from the lists as they are, while telling the main window and marking the row
// read are left to the event, handled in onOpenChat. An unknown id adds no event.
ChatSubject MessengerBloc::openChat(const QString& id)
{
    const MessengerDialog* found = chat_.find(loaded(), id.toStdString());
    if (!found)
        return {};
    // A copy, because the pointer may lead into the current state and would dangle once another
    // state replaces it.
    const MessengerDialog dialog = *found;
    add(MessengerOpenDialogChatEvent{{}, dialog.id});
    const bool canSend = chat_.canSend(loaded(), dialog);
    log.d(this, "_openMessengerDialogChat dialogId:" + dialog.id + " isSms:" +
                    (dialog.isSmsMessengerDialog() ? "true" : "false") + " isClosed:" +
                    (dialog.closedAt ? "true" : "false") + " canSendMessages:" + (canSend ? "true" : "false"));
    return MessengerDialogScreens::chatArgs(dialog, canSend);
}

// An empty message becomes nullopt, so the transfer can tell "no message" from a text.
void MessengerBloc::transferDialog(const QString& dialogId, const QString& toManagerId, const QString& message)
{
    add(MessengerTransferDialogEvent{{}, dialogId.toStdString(), toManagerId.toStdString(),
                                     message.isEmpty() ? std::nullopt : std::optional(message.toStdString())});
}

void MessengerBloc::createDialogFromDeepLink(const QString& dialogId, const QString& externalClientId,
                                             const QString& text)
{
    if (auto first = DialogLinks::firstMessage(text))
        add(MessengerCreateDialogFromDeepLinkWithTextEvent{{}, dialogId.toStdString(), externalClientId.toStdString(),
                                                           std::move(*first)});
}

void MessengerBloc::reopenArchivedDialog(const QString& dialogId, const QString& text)
{
    if (auto first = DialogLinks::firstMessage(text))
        add(MessengerReopenArchivedDialogEvent{{}, dialogId.toStdString(), std::move(*first)});
}

// Goes through load() and not addRealtimeLoad(), so a reconnect during a running load leaves
// nothing waiting. When the connection and the internet come back together, the first call takes
// the gate and the second is dropped.
void MessengerBloc::onEventsReconnected() { load(); }

void MessengerBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    load();
}

void MessengerBloc::presentToViews(const MessengerPresentation& p)
{
    // The cast goes by number, so Prompt has to list its values in the same order as the
    // presentation kinds.
    Q_EMIT presented(Prompt(int(p.kind)), prompts::args(p));
}

// --- helpers

void MessengerBloc::addRealtimeLoad(MessengerLoadEvent event)
{
    // While a load runs, this one comes once after it, with the newest values.
    if (!isClosed() && loads_.startOrDefer(event))
        add(std::move(event));
}

// The gate is taken here, before the event is added, so a second call is dropped even if the
// handler has not begun yet. Whoever takes the gate must add a MessengerLoadEvent, because only
// the end of onLoad frees it.
void MessengerBloc::load()
{
    if (!loads_.tryStart()) {
        log.d(this, "_messengerLoadEvent: a load runs already");
        return;
    }
    add(MessengerLoadEvent{});
}

// The order matters to the views: toldFirst must reach them while the old lists still stand, and
// told only after the new ones are out.
void MessengerBloc::show(Emitter<State>& emitter, LiveHandlers::Outcome out)
{
    if (out.toldFirst)
        present(emitter, *out.toldFirst);
    if (out.next)
        emitter(std::move(*out.next));
    if (out.told)
        present(emitter, *out.told);
}

template <class E>
Task<void> MessengerBloc::followLink(const E& event, Emitter<State>& emitter)
{
    // The part sees the state from before the wait, but its rows are put into the state as it is
    // afterwards. Only the rows of "My chats" are replaced, so what changed elsewhere meanwhile is
    // kept.
    LinkHandlers::Outcome out = co_await linkEvents_.handle(state(), event);
    if (out.rows)
        emitChanged<Loaded>(emitter, [&](Loaded& s) { DialogTabs::setRows(s, MessengerScopeTab::mine, *out.rows); });
    if (out.told)
        present(emitter, *out.told);
}

// The error state takes the place of the loaded one, so loaded() is null afterwards and the lists
// are gone until a full load succeeds. That load then starts from a default Loaded, without the
// earlier channel filters. loadList and loadMoreList do not come here, and keep their lists on
// failure.
void MessengerBloc::failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter)
{
    log.e(this, handler, error);
    emitter(MessengerErrorState{{}, ApiException::getUserMessage(error)});
}

void MessengerBloc::setDataLoading(Emitter<State>& emitter, bool loading)
{
    emitChanged<Loaded>(emitter, [&](Loaded& s) { s.isDataLoading = loading; });
}

// --- the full load

Task<void> MessengerBloc::onLoad(const MessengerLoadEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_messengerLoadEvent");
    // The real-time load that waited runs next.
    const auto done = qScopeGuard([this, g = guard()] {
        // Runs on every way out, cancellation and the early return included; otherwise the gate
        // would stay busy and later loads would never start. If loads A and then B came meanwhile,
        // B has replaced A: finish() frees the gate and hands back B, which takes the gate again.
        if (g.isOpen())
            if (auto next = loads_.finish())
                addRealtimeLoad(std::move(*next));
    });
    if (!isKetuActivated_) {
        add(MessengerNoKetuIdEvent{{}, user_.id});
        co_return;
    }
    try {
        // The loading state is shown only when there are no lists yet; a reload leaves the old
        // ones on screen until the answer comes.
        if (!loaded())
            emitter(MessengerLoadingState{});
        // Access is read anew on each load, so a change of rights takes effect here; user_ stands
        // in when the source has no user.
        const bool hasAccess = source_.getUser().value_or(user_).hasAccessToAllDialogs;
        // Copied before the wait: the channel of the request, the next state and the channels of
        // the secondary tabs all come from this one snapshot.
        const Loaded base = loaded() ? *loaded() : Loaded{};
        const std::uint64_t generation = loads_.nextGeneration();
        const Channel_ channel = base.openedDialogsChannel;
        auto g = guard();
        // The two callbacks bring refreshed values, possibly after this handler has ended. They
        // therefore add events instead of touching the emitter, and check the guard first.
        const auto [result, count] = co_await opened_.firstWithQueue(
            channel, event, loaded(),
            [this, g](const MessengerProjectDialogsResult& r) {
                if (g.isOpen())
                    add(MessengerDeferredUpdateOpenedDialogs{{}, r});
            },
            [this, g](const std::int64_t& count) {
                if (g.isOpen())
                    add(MessengerDeferredUpdateDialogsWithoutManager{{}, count});
            });

        // If this load took generation 5 and a reload of the tab then took 6, the answer for 5 is
        // dropped here, before it can overwrite the newer list or the badge.
        if (!loads_.isNewest(generation)) {
            log.d(this, "_messengerLoadEvent: a newer load started, this one is dropped");
            co_return;
        }
        emitter(DialogTabs::afterFullLoad(base, channel, result, count, hasAccess));

        // Skipped only when the event itself brought both the rows and the queue count; if either
        // is missing, the badge and the readiness are reported.
        if (!event.openedDialogs || !event.dialogsWithoutManager) {
            mainWindow_.reportDialogsCount(badge(result, count, chat_.id()));
            mainWindow_.reportReady();
        }
        if (hasAccess)
            add(MessengerLoadSecondaryTabsEvent{{}, base.projectDialogsChannel, base.archivedDialogsChannel});
    } catch (const Cancelled&) {
        // Cancellation is passed on before the general catch can see it, or closing the page would
        // end in an error state. The other handlers do the same.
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
        // Taking a number also makes a full load or a page fetch that is still on its way out of
        // date.
        const std::uint64_t generation = loads_.nextGeneration();
        auto r = co_await source_.getOpenedDialogsByManager(event.channel);
        if (!loads_.isNewest(generation))
            co_return;
        emitChanged<Loaded>(emitter, [&](Loaded& s) {
            DialogTabs::setRows(s, MessengerScopeTab::mine, r);
            DialogTabs::setOpenedCounts(s, r);
            // The channel changes together with its rows, so the two agree in each state; a
            // dropped or failed answer leaves the old channel.
            s.openedDialogsChannel = event.channel;
            s.isDataLoading = false;
        });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_loadOpenedDialogs", std::current_exception(), emitter);
    }
}

Task<void> MessengerBloc::loadList(MessengerScopeTab tab, Channel_ channel, Emitter<State>& emitter)
{
    // The fields are pointers to members of Loaded, which lets one body serve both tabs:
    // s.*list.channel is the channel of whichever tab was asked for.
    const DialogTabs::Fields& list = DialogTabs::of(tab);
    log.d(this, std::string(list.load) + " channel:" + name(channel));
    try {
        setDataLoading(emitter, true);
        auto r = co_await pages_.fetch(tab, channel, 0);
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
        // The state may have stopped being a loaded one during the wait. An example of the
        // restore: the list shows all channels, the agent picks sms and the fetch fails, so the
        // menu is sent back to all, which the rows still show.
        if (const Loaded* s = loaded()) {
            // The channel menu goes back to the list's channel.
            if (channel != s->*list.channel)
                present(emitter, prompts::restoreChannel(tab, s->*list.channel));
            emitChanged<Loaded>(emitter, [&](Loaded& s) {
                s.isDataLoading = false;
                // Marked as loaded on failure too, so the tab does not go on waiting for a first
                // answer; its rows stay as they were.
                s.*list.hasLoaded = true;
            });
            present(emitter, prompts::notification(QString::fromStdString(ApiException::getUserMessage(error)),
                                                   ui::SnackBarType::Alert));
        }
    }
}

Task<void> MessengerBloc::onLoadSecondaryTabs(const MessengerLoadSecondaryTabsEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_loadSecondaryTabs project:" + name(event.projectChannel) + " closed:" + name(event.closedChannel));
    try {
        auto project = pages_.fetch(MessengerScopeTab::all, event.projectChannel, 0);
        auto closed = pages_.fetch(MessengerScopeTab::closed, event.closedChannel, 0);
        auto p = co_await std::move(project);
        auto c = co_await std::move(closed);
        // The state changes only when both pages are in hand, so the tabs fill together with one
        // update time. If either fetch fails, neither page is set.
        emitChanged<Loaded>(emitter, [&](Loaded& s) {
            const QDateTime now = DateTimeHelper::now();
            DialogTabs::setFirstPage(s, MessengerScopeTab::all, event.projectChannel, p, now);
            DialogTabs::setFirstPage(s, MessengerScopeTab::closed, event.closedChannel, c, now);
        });
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_loadSecondaryTabs", std::current_exception());
        // These lists were not asked for by the agent, so a failure is only logged and both tabs
        // stop counting as not yet loaded.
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
    // Dereferenced without a check: this relies on the paging events being registered for the
    // loaded state only.
    if (!DialogTabs::canLoadMore(tab, *s))
        co_return;
    const DialogTabs::Fields& list = DialogTabs::of(tab);
    const bool mine = tab == MessengerScopeTab::mine;
    // Offset and channel are copied out before setFlag emits, since s may not outlive that. The
    // offset is the number of rows held: with 50 rows the next page starts at 50.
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
        auto page = co_await pages_.fetch(tab, channel, offset);
        // For the other two tabs the generation is a mere 0 and is not compared. A late page of
        // "My chats" adds no rows and only takes its flag back, so paging can go on.
        if (mine && !loads_.isNewest(generation)) {
            setFlag(false);
            co_return;
        }
        // The page is added to the rows as they are now, not to those from before the wait, so
        // real-time changes made meanwhile are kept.
        const Loaded* now = loaded();
        if (!now)
            co_return;
        Loaded after = *now;
        DialogTabs::addPage(after, tab, page);
        if (mine)
            DialogTabs::setOpenedCounts(after, page);
        // Only the unfiltered list is cached; an sms-only list written here would later come up as
        // if it were all chats. The write must come before after is moved from.
        if (mine && channel == Channel_::all)
            cache_.write({after.openedDialogs, page.total, page.hasMore, {}, {}, {}});
        emitter(std::move(after));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, list.loadMore, std::current_exception());
        // Clears the flag so the same page can be asked for again; the rows stay and the agent is
        // not told.
        setFlag(false);
    }
}

// --- taking, opening, closing, transferring

Task<void> MessengerBloc::onGetFreeDialog(const MessengerGetFreeDialogEvent&, Emitter<State>& emitter)
{
    log.d(this, "_getFreeDialog");
    try {
        // Nothing below turns the bar off: on success that is left to the full load, and on
        // failure the error state replaces the loaded one.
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
    chat_.open(event.dialogId);
    const Loaded* s = loaded();
    if (!s)
        return;
    // Stays false when reading the row changes nothing, and then no state is emitted. Only the
    // agent's own list is looked at.
    bool changed = false;
    auto rows = read(s->openedDialogs, event.dialogId, &changed);
    if (changed)
        emitter(cache_.withOpened(*s, std::move(rows)));
}

Task<void> MessengerBloc::onCloseDialog(const MessengerCloseDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_closeDialog dialogId:" + event.dialogId);
    const DialogActions::Closed closed = co_await actions_.close(event.dialogId);
    if (!closed.success)
        present(emitter, prompts::notification(closed.alert, ui::SnackBarType::Alert));
    // Added after a failure too, since the removal handler also clears the open chat; the flag
    // decides whether the row goes.
    add(MessengerRemoveDialogHandlerEvent{{}, event.dialogId, closed.success});
}

void MessengerBloc::onRemoveDialog(const MessengerRemoveDialogHandlerEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_removeDialogHandler dialogId:" + event.dialogId + " success:" + (event.success ? "true" : "false"));
    const Loaded* s = loaded();
    if (!s)
        return;
    // Cleared whether or not the action succeeded. After a failure the row and its files stay;
    // after a success the row leaves the list first and its files are removed next.
    chat_.clear();
    if (!event.success)
        return;
    emitter(cache_.withOpened(*s, without(s->openedDialogs, event.dialogId)));
    source_.removeMedia(event.dialogId);
}

Task<void> MessengerBloc::onTransfer(const MessengerTransferDialogEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_transferDialog dialogId:" + event.dialogId + " to:" + event.toManagerId);
    const bool self = actions_.isSelf(event.toManagerId);
    const DialogActions::Transferred t = co_await actions_.transfer(event.dialogId, event.toManagerId, event.message);
    const Loaded* s = loaded();
    // A transfer to someone else that got an answer, even a refusal, reloads the project list with
    // its current channel.
    if (s && t.answered && !self)
        add(MessengerLoadProjectDialogsEvent{{}, s->projectDialogsChannel});
    // A dialog handed to oneself stays in "My chats", so no removal event is added: the fresh
    // list, if there is one, is cached and shown, and the page switches to that tab. A failed
    // transfer to oneself goes on below like any other.
    if (self && t.success) {
        if (t.mine) {
            cache_.write(*t.mine);
            emitChanged<Loaded>(emitter, [&](Loaded& l) { DialogTabs::setRows(l, MessengerScopeTab::mine, *t.mine); });
        }
        present(emitter, prompts::switchToTab(MessengerScopeTab::mine));
        co_return;
    }
    // Has to come before isReturned, because it may drop the mark that isReturned looks up.
    if (!t.success && s)
        returns_.forgetIfReassigned(event.dialogId, s->openedDialogs, s->projectDialogs);
    // A failed transfer of a dialog that went back to the queue gets its own text, still as an
    // alert since success is false.
    const bool returned = !t.success && returns_.isReturned(event.dialogId);
    add(MessengerRemoveDialogHandlerEvent{{}, event.dialogId, t.success});
    present(emitter, prompts::notification(returned ? DialogActions::returnedToQueue() : t.text,
                                           t.success ? ui::SnackBarType::Info : ui::SnackBarType::Alert));
}

} // namespace tvy

#include "moc_messenger_bloc.cpp"
