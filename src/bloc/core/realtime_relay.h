#pragma once

// The main window's real-time relay: the events of the messenger republished
// with fresh dialog lists to the messenger's controllers, the unread count
// behind the messenger's badge, the desktop notices of messages and dialogs,
// the telephony events handed to the call engine, and messenger dialogs
// opened from links. It keeps no view state: the count goes to its owner.

#include "bloc/core/core_ports.h"
#include "bloc/core/core_realtime_events.h"
#include "bloc/core/core_realtime_ports.h"
#include "models/events/messenger_wss_payloads.h"
#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

template <class T>
class Broadcast;

class RealtimeRelay {
public:
    struct Ports {
        CoreRealtimePorts& rt;
        CoreUsers& users;
        CoreSettings& settings;
        CoreDesktop& desktop;
        CoreCallEngine& engine;
        // The dialog whose chat is open ("" when none).
        std::function<std::string()> openChat;
        // A fresh unread count for the badge.
        std::function<void(std::int64_t count)> counted;
        // A dialog link brought the window up: the messenger tab is shown.
        std::function<void()> showMessenger;
    };

    explicit RealtimeRelay(Ports ports);
    ~RealtimeRelay();
    RealtimeRelay(const RealtimeRelay&) = delete;
    RealtimeRelay& operator=(const RealtimeRelay&) = delete;

    // Listens to dialog links.
    void start();
    // Nothing is published, counted or shown afterwards.
    void close();

    // The messenger's controllers hear the republished events here; events
    // published while nobody listens are lost. The returned function stops
    // the delivery.
    std::function<void()> listen(std::function<void(const CoreStreamEvent&)> listener);
    // The messenger finished a load: a link that waited for it goes out.
    void messengerReady();
    // The unread count from fresh lists; none when the refresh failed or a
    // later one already gave its count.
    Task<std::optional<std::int64_t>> freshCount();
    // The messenger's badge: `count`, else a fresh count for an agent with a
    // messenger account; shown on the taskbar button at once. None when
    // there is nothing new to show.
    Task<std::optional<std::int64_t>> badge(std::optional<std::int64_t> count);

    // The real-time events, each logged first.
    void onChatMessage(const MessengerWSSDialogChat& chat);
    void onNewDialog();
    void onDialogTaken();
    void onDialogClosed(const std::string& dialogId, bool isAutoClosedByTimeout);
    void onFrozenDialogReturned(const std::string& dialogId);
    void onDialogCounterCleared(const std::string& dialogId);
    void onProjectDialogsAccessChanged(bool hasAccess);
    void onDialogTransfer(const std::string& fromManagerName);
    void onClientSharedContact(const std::string& dialogId);
    void onCrmData(const std::string& caller, const Json& data);
    void onContactsSyncedMiniCrm();
    void onTransferCall(const std::string& to, const std::string& from, const std::string& externalFrom,
                        const std::optional<std::string>& clientId);
    void onOutBoundCall(const std::string& to, const std::string& from);
    void onAiVoiceAgentProcessedCall();
    void openDialog(const std::string& projectId, const std::string& dialogId);
    // The calls the channel also reports are the SIP side's: only logged.
    static void logCall(const char* what, const std::string& sipName, const std::string& callerId,
                        std::int64_t callTime, const std::string& uniqueId, std::int64_t serverId,
                        const std::string& more = {});

private:
    struct Dialogs; // a refresh's queued count and first page
    using Alive = std::weak_ptr<bool>;
    static bool isOpen(const Alive& alive);

    Task<Dialogs> getUpdatedDialogs();
    // Refreshes the dialogs; `newest` tells whether no later refresh set the
    // count first. None when the refresh failed.
    Task<std::optional<Dialogs>> refreshDialogs(bool& newest);
    // Refreshes the lists and the count; none when the refresh failed.
    Task<std::optional<Dialogs>> refreshAndCount();
    std::int64_t dialogsCount(const Dialogs& dialogs) const;
    void publish(const CoreStreamEvent& event);
    void notice(std::string title, std::optional<std::string> body, bool sound);
    bool open() const { return *alive_; }

    Ports ports_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<Broadcast<CoreStreamEvent>> events_;
    std::optional<int> linkHandlerId_;
    std::optional<CoreOpenDialogFromDeepLinkEvent> pendingLink_;
    // Whether the messenger finished a load since someone listens.
    bool messengerReady_ = false;
    // Refreshes by the order they started: a refresh that finishes after a
    // newer one already gave its count is not shown.
    std::uint64_t dialogsStarted_ = 0;
    std::uint64_t dialogsShown_ = 0;
};

} // namespace tvy
