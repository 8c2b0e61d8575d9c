/*
 * Describes what goes into and comes out of the dialog list: events ask for work or report
 * changes, one state at a time says what to draw, and presentations stand for things to be done
 * once. The state is a variant, and only its loaded alternative carries rows, so code that works
 * on rows also has to cope with there being none yet. Real-time events bring a fresh page of the
 * agent's own dialogs, the id of the dialog concerned, or both.
 */
#pragma once

// The states, events and one-shot presentations of the dialog list.

#include "bloc/bloc/abstract_event.h"
#include "models/messenger/messenger_dialog.h"
#include "ui/notifications/snack_bar_type.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

// The loading, error and no-ketu-id states compare equal whatever they hold:
// a second error state is no new state. The list shows every further error
// as an alert bar instead (see MessengerBloc::failed).
struct MessengerLoadingState : AbstractState {
    bool operator==(const MessengerLoadingState&) const = default;
};
struct MessengerErrorState : AbstractState {
    std::string message;
    bool operator==(const MessengerErrorState&) const = default;
};
struct MessengerNoKetuIdState : AbstractState {
    std::int64_t projectId = 0;
    bool operator==(const MessengerNoKetuIdState&) const = default;
};

// Holds the three lists side by side, each with its rows, total, has-more flag and channel.
// Equality is defaulted and compares every field, rows and times included, so a field added here
// takes part in telling two states apart.
struct MessengerLoadedState : AbstractState {
    std::int64_t dialogsWithoutManager = 0;
    std::vector<MessengerDialog> openedDialogs;
    // Counts the whole list and not just the rows loaded: 50 rows may stand beside a total of 120.
    std::int64_t openedDialogsTotal = 0;
    bool openedDialogsHasMore = false;
    MessengerProjectDialogChannel openedDialogsChannel = MessengerProjectDialogChannel::all;
    // No value means the count is not known, which is not the same as zero.
    std::optional<std::int64_t> openedDialogsSmsTotal;
    std::optional<std::int64_t> openedDialogsChatTotal;
    bool isOpenedDialogsLoadingMore = false;
    std::vector<MessengerDialog> projectDialogs;
    std::int64_t projectDialogsTotal = 0;
    bool projectDialogsHasMore = false;
    MessengerProjectDialogChannel projectDialogsChannel = MessengerProjectDialogChannel::all;
    std::vector<MessengerDialog> archivedDialogs;
    std::int64_t archivedDialogsTotal = 0;
    bool archivedDialogsHasMore = false;
    MessengerProjectDialogChannel archivedDialogsChannel = MessengerProjectDialogChannel::all;
    bool isDataLoading = false;
    bool isProjectDialogsLoadingMore = false;
    bool isArchivedDialogsLoadingMore = false;
    // An empty row vector looks the same for a tab not loaded yet and for one without dialogs;
    // this flag tells them apart.
    bool hasLoadedProjectDialogs = false;
    bool hasLoadedArchivedDialogs = false;
    bool hasAccessToAllDialogs = false;
    std::optional<QDateTime> projectDialogsUpdatedAt;
    std::optional<QDateTime> archivedDialogsUpdatedAt;
    bool operator==(const MessengerLoadedState&) const = default;
};

using MessengerState =
    std::variant<MessengerLoadingState, MessengerErrorState, MessengerNoKetuIdState, MessengerLoadedState>;

// One-shot presentations; `kind` says which fields count.
struct MessengerPresentation {
    enum class Kind {
        notification,           // message, type
        dialogAutoClosed,       // message: leave the open chat, then show it
        restoreChannel,         // channel, tab
        switchToScopeTab,       // tab
        openDialogFromDeepLink, // dialogId, replaceCurrentRoute
        deepLinkProjectMismatch,
        showDeepLinkTextInputDialog, // dialogId, externalClientId
    };
    // A presentation built without arguments is an alert notification with an empty message, so
    // the code that makes one has to set the kind and the fields that kind uses.
    Kind kind = Kind::notification;
    QString message;
    ui::SnackBarType type = ui::SnackBarType::Alert;
    MessengerProjectDialogChannel channel = MessengerProjectDialogChannel::all;
    MessengerScopeTab tab = MessengerScopeTab::mine;
    std::string dialogId;
    bool replaceCurrentRoute = false;
    std::string externalClientId;
    // Compares the fields the kind does not use as well, so leave those at their defaults: a stray
    // value there makes two otherwise equal presentations differ.
    bool operator==(const MessengerPresentation&) const = default;
};

// --- events

struct MessengerLoadEvent : AbstractEvent {
    // When present, this page is merged over the loaded rows instead of a request, but only on all
    // channels. An empty vector still counts as a page; only a missing value leads to the cache.
    std::optional<std::vector<MessengerDialog>> openedDialogs;
    // When a carried page comes without it, the total already loaded is used, or before the first
    // load the number of rows.
    std::optional<std::int64_t> openedDialogsTotal;
    std::optional<bool> openedDialogsHasMore;
    // When present, even as zero, the queue count is not asked for.
    std::optional<std::int64_t> dialogsWithoutManager;
    // Taken out of the loaded rows before a new page is merged over them; otherwise the closed
    // dialog could come back from the old rows.
    std::optional<std::string> dropDialogId;
    bool operator==(const MessengerLoadEvent&) const = default;
};
struct MessengerLoadOpenedDialogsEvent : AbstractEvent {
    MessengerProjectDialogChannel channel = MessengerProjectDialogChannel::all;
};
struct MessengerLoadProjectDialogsEvent : AbstractEvent {
    MessengerProjectDialogChannel channel = MessengerProjectDialogChannel::all;
};
struct MessengerLoadClosedDialogsEvent : AbstractEvent {
    MessengerProjectDialogChannel channel = MessengerProjectDialogChannel::all;
};
// The load-more events are empty because the loaded state already holds the channel and the rows
// from which the next offset follows.
struct MessengerLoadMoreOpenedDialogsEvent : AbstractEvent {};
struct MessengerLoadMoreProjectDialogsEvent : AbstractEvent {};
struct MessengerLoadMoreClosedDialogsEvent : AbstractEvent {};
// Two channels, since each of the two tabs keeps its own choice.
struct MessengerLoadSecondaryTabsEvent : AbstractEvent {
    MessengerProjectDialogChannel projectChannel = MessengerProjectDialogChannel::all;
    MessengerProjectDialogChannel closedChannel = MessengerProjectDialogChannel::all;
};
struct MessengerGetFreeDialogEvent : AbstractEvent {};
struct MessengerOpenDialogChatEvent : AbstractEvent {
    std::string dialogId;
};
struct MessengerExitDialogChatEvent : AbstractEvent {
    std::string dialogId;
};
struct MessengerCloseDialogEvent : AbstractEvent {
    std::string dialogId;
};
struct MessengerTransferDialogEvent : AbstractEvent {
    std::string dialogId;
    std::string toManagerId;
    std::optional<std::string> message;
};
struct MessengerRemoveDialogHandlerEvent : AbstractEvent {
    std::string dialogId;
    // False unless set, so an event built without an outcome does not pass for a success.
    bool success = false;
};
struct MessengerNoKetuIdEvent : AbstractEvent {
    std::int64_t projectId = 0;
};
struct MessengerUpdateDialogsWithoutManagerEvent : AbstractEvent {
    std::int64_t count = 0;
};
struct MessengerDeferredUpdateDialogsWithoutManager : AbstractEvent {
    std::int64_t count = 0;
};
struct MessengerDeferredUpdateOpenedDialogs : AbstractEvent {
    // A whole page and not a difference, of the same type the cached page's refresh delivers.
    MessengerProjectDialogsResult result;
};
struct MessengerUpdateDialogDraftEvent : AbstractEvent {
    std::string dialogId;
    // This and the fields below are optional one by one. A missing value differs from an empty
    // string, so a handler should test for presence and not for emptiness.
    std::optional<std::string> draftText;
    std::optional<std::string> lastMessage;
    std::optional<MessengerDialogChatMessageDirection> direction;
    std::optional<QDateTime> lastMessageTime;
};
// The four values that come with most real-time events.
struct MessengerWSSPage {
    std::vector<MessengerDialog> openedDialogs;
    std::int64_t total = 0;
    bool hasMore = false;
    // Not optional, unlike in the load event: zero here means an empty queue and not an unknown
    // count.
    std::int64_t dialogsWithoutManager = 0;
};
struct MessengerGetFreeDialogWSSEvent : AbstractEvent {
    MessengerWSSPage page;
};
struct MessengerChatMessageWSSEvent : AbstractEvent {
    MessengerWSSPage page;
};
struct MessengerCloseDialogWSSEvent : AbstractEvent {
    MessengerWSSPage page;
    // Needed beside the page, because a dialog absent from a first page may simply lie further
    // down the list.
    std::string dialogId;
};
struct MessengerDialogAutoClosedWSSEvent : AbstractEvent {
    MessengerWSSPage page;
    std::string dialogId;
};
struct MessengerDialogReturnedToQueueWSSEvent : AbstractEvent {
    std::string dialogId;
};
struct MessengerDialogCounterClearedWSSEvent : AbstractEvent {
    std::string dialogId;
};
struct MessengerDialogsAccessChangedEvent : AbstractEvent {
    bool hasAccess = false;
};
struct MessengerOpenDialogFromDeepLinkEvent : AbstractEvent {
    // Text here, while other events and the transfer call use a 64-bit project id, so comparing
    // them takes a conversion.
    std::string projectId;
    std::string dialogId;
};
struct MessengerCreateDialogFromDeepLinkWithTextEvent : AbstractEvent {
    std::string dialogId;
    std::string externalClientId;
    std::string text;
};
struct MessengerReopenArchivedDialogEvent : AbstractEvent {
    std::string dialogId;
    std::string text;
};

} // namespace tvy

// The macro specialises a Qt template, so it stands at global scope, after the complete type and
// with its qualified name. It lets a presentation travel in a QVariant.
Q_DECLARE_METATYPE(tvy::MessengerPresentation)
