#pragma once

// The controller of the messenger page: the agent's own opened dialogs, the
// project's dialogs and the closed ones, each with its channel filter, total
// and paging; the queue of dialogs without a manager, taking one from it,
// closing and transferring dialogs, unread counters and drafts of the rows,
// the unread badge of the main window, the real-time events that the main
// window republishes, and dialogs opened from links or reopened from the
// archive. One per signed-in main window; the chat screens get the same one.
//
// Its parts: the three tabs as one type (DialogTabs) and where their pages
// come from (TabPages), the pages of the agent's own dialogs (OpenedPages)
// and their cached first page (OpenedCache), the gate of the full load and
// the opened list's load generation (LoadGate), the dialogs returned to the
// queue (QueueReturns), closing and transferring (DialogActions), following
// dialog links and what they end in (DialogLinks), the chat the main window
// shows (OpenChat), and the real-time events and drafts it follows
// (MessengerFeeds, as its own events: messengerLiveEvent); the row edits are
// dialog_rows, the one-shot presentations messenger_prompts. The controller
// maps each event to its state. The real-time events that change the lists
// and the drafts of the rows (LiveHandlers) answer what they come to, and so
// do dialog links and reopening (LinkHandlers), which owns the progress bar
// of a link on its way; the controller emits and presents the answers.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/messenger/dialog_actions.h"
#include "bloc/messenger/dialog_links.h"
#include "bloc/messenger/link_handlers.h"
#include "bloc/messenger/live_handlers.h"
#include "bloc/messenger/load_gate.h"
#include "bloc/messenger/messenger_feeds.h"
#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/messenger_state.h"
#include "bloc/messenger/open_chat.h"
#include "bloc/messenger/opened_cache.h"
#include "bloc/messenger/opened_pages.h"
#include "bloc/messenger/queue_returns.h"
#include "bloc/messenger/tab_pages.h"
#endif

#include "bloc/messenger/dialog_tabs.h"
#include "bloc/messenger_dialog/chat_subject.h"
#include "bloc/messenger/messenger_dialog_list_model.h"

#include <cstdint>
#include <string>

namespace tvy {

class MessengerBloc : public AbstractEventsBloc<MessengerState, MessengerPresentation> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(qint64 projectId READ projectId CONSTANT)
    Q_PROPERTY(tvy::MessengerDialogListModel* openedDialogs READ openedDialogs CONSTANT)
    Q_PROPERTY(tvy::MessengerDialogListModel* projectDialogs READ projectDialogs CONSTANT)
    Q_PROPERTY(tvy::MessengerDialogListModel* archivedDialogs READ archivedDialogs CONSTANT)
    Q_PROPERTY(qint64 dialogsWithoutManager READ dialogsWithoutManager NOTIFY stateChanged)
    // The progress bar: a list or a link on its way.
    Q_PROPERTY(bool isDataLoading READ isDataLoading NOTIFY dataLoadingChanged)
    // The channel filter of the project tab, a Channel.
    Q_PROPERTY(int projectDialogsChannel READ projectDialogsChannel NOTIFY stateChanged)

public:
    enum class Status { Loading, Error, NoKetuId, Loaded };
    Q_ENUM(Status)
    // The tabs, in their order.
    enum class Tab { Mine, All, Closed };
    Q_ENUM(Tab)
    // The channel filters, in their order.
    enum class Channel { AllChannels, Sms, Chat };
    Q_ENUM(Channel)
    enum class Prompt {
        Notification,
        DialogAutoClosed,
        RestoreChannel,
        SwitchToScopeTab,
        OpenDialogFromDeepLink,
        DeepLinkProjectMismatch,
        ShowDeepLinkTextInputDialog,
    };
    Q_ENUM(Prompt)

    static constexpr std::int64_t kPageSize = OpenedPages::kPageSize;

    MessengerBloc(MessengerListSource& source, EventsListenerRegistrar& events, MessengerMainWindow& mainWindow,
                  QObject* parent = nullptr);
    ~MessengerBloc() override;

    void start() override;
    Task<void> close() override;

    const User& user() const { return user_; }
    const MessengerLoadedState* loaded() const { return std::get_if<MessengerLoadedState>(&state()); }

    Status status() const;
    QString errorMessage() const;
    qint64 projectId() const { return user_.id; }
    MessengerDialogListModel* openedDialogs() { return tabs_.model(MessengerScopeTab::mine); }
    MessengerDialogListModel* projectDialogs() { return tabs_.model(MessengerScopeTab::all); }
    MessengerDialogListModel* archivedDialogs() { return tabs_.model(MessengerScopeTab::closed); }
    qint64 dialogsWithoutManager() const { return loaded() ? loaded()->dialogsWithoutManager : 0; }
    bool isDataLoading() const { return loaded() && (loaded()->isDataLoading || linkEvents_.state().busy); }
    int projectDialogsChannel() const { return loaded() ? int(loaded()->projectDialogsChannel) : 0; }

    // What the page shows of a tab: {"count" (-1: none), "hasMore",
    // "loadingMore", "locked", "loaded", "updatedAt" ("" when none),
    // "channelCounts": [all, sms, chat]}.
    Q_INVOKABLE QVariantMap tabInfo(int tab) const;

    // The view's verbs.
    // A full load; nothing while one runs.
    Q_INVOKABLE void load();
    Q_INVOKABLE void takeDialog() { add(MessengerGetFreeDialogEvent{}); }
    // The tab's list anew with the channel filter (a Channel).
    Q_INVOKABLE void reloadTab(int tab, int channel);
    Q_INVOKABLE void loadMore(int tab);
    // Opens a dialog's chat: tells the main window, and answers what the
    // chat screen needs; an empty subject (no dialogId) for a dialog in no
    // list.
    Q_INVOKABLE tvy::ChatSubject openChat(const QString& dialogId);
    Q_INVOKABLE void exitChat(const QString& dialogId) { add(MessengerExitDialogChatEvent{{}, dialogId.toStdString()}); }
    Q_INVOKABLE void closeDialog(const QString& dialogId) { add(MessengerCloseDialogEvent{{}, dialogId.toStdString()}); }
    Q_INVOKABLE void transferDialog(const QString& dialogId, const QString& toManagerId, const QString& message);
    Q_INVOKABLE void createDialogFromDeepLink(const QString& dialogId, const QString& externalClientId,
                                              const QString& text);
    Q_INVOKABLE void reopenArchivedDialog(const QString& dialogId, const QString& text);
    // Whether a loaded list holds the dialog.
    Q_INVOKABLE bool hasDialog(const QString& dialogId) const;

    void onEventsReconnected() override;
    void onInternetOnline() override;

Q_SIGNALS:
    // `args`: "message", "type" (a SnackBarType), "channel", "tab",
    // "dialogId", "replaceCurrentRoute", "externalClientId", as the prompt
    // needs them.
    void presented(tvy::MessengerBloc::Prompt prompt, const QVariantMap& args);
    void dataLoadingChanged();

protected:
    void presentToViews(const MessengerPresentation& event) override;

private:
    using State = MessengerState;
    using Loaded = MessengerLoadedState;
    using Channel_ = MessengerProjectDialogChannel;

    Task<void> onLoad(const MessengerLoadEvent& event, Emitter<State>& emitter);
    Task<void> onLoadOpened(const MessengerLoadOpenedDialogsEvent& event, Emitter<State>& emitter);
    Task<void> onLoadSecondaryTabs(const MessengerLoadSecondaryTabsEvent& event, Emitter<State>& emitter);
    Task<void> onGetFreeDialog(const MessengerGetFreeDialogEvent& event, Emitter<State>& emitter);
    void onOpenChat(const MessengerOpenDialogChatEvent& event, Emitter<State>& emitter);
    Task<void> onCloseDialog(const MessengerCloseDialogEvent& event, Emitter<State>& emitter);
    Task<void> onTransfer(const MessengerTransferDialogEvent& event, Emitter<State>& emitter);
    void onRemoveDialog(const MessengerRemoveDialogHandlerEvent& event, Emitter<State>& emitter);

    // Hands the events of the types Es to the live part and emits and
    // presents what each comes to.
    template <class... Es>
    void answerLive()
    {
        (on<Es>([this](const Es& event, Emitter<State>& emitter) { show(emitter, live_.handle(state(), event)); }),
         ...);
    }
    void show(Emitter<State>& emitter, LiveHandlers::Outcome out);
    // A link event: the rows and the word it ends in.
    template <class E>
    Task<void> followLink(const E& event, Emitter<State>& emitter);
    // Adds the one event a variant holds; none: nothing.
    template <class Variant>
    void addAny(std::optional<Variant> event)
    {
        if (event)
            std::visit([this](auto e) { this->add(std::move(e)); }, std::move(*event));
    }
    // A real-time load: run now, or once after the running full load.
    void addRealtimeLoad(MessengerLoadEvent event);
    Task<void> loadList(MessengerScopeTab tab, Channel_ channel, Emitter<State>& emitter);
    Task<void> loadMoreList(MessengerScopeTab tab, Emitter<State>& emitter);
    // An error state; while one stands, the message comes as an alert bar.
    void failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter);
    void setDataLoading(Emitter<State>& emitter, bool loading);

    MessengerListSource& source_;
    MessengerMainWindow& mainWindow_;
    User user_;
    bool isKetuActivated_ = false;
    QueueReturns returns_;
    LoadGate<MessengerLoadEvent> loads_;
    OpenedPages opened_;
    OpenedCache cache_;
    DialogActions actions_;
    DialogLinks links_;
    OpenChat chat_;
    MessengerFeeds feeds_;
    TabPages pages_;
    DialogTabs tabs_;
    LiveHandlers live_;
    LinkHandlers linkEvents_;
};

} // namespace tvy
