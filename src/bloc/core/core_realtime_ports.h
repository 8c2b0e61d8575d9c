#pragma once

// What the main window's real-time side needs of the rest of the program: the
// messenger's counters, the taskbar badge, the caller lookup, the call
// engine's telephony events, reachability, the event channel, the caches that
// a reconnect warms, the power dialer, the TURN refresher, dialog links and
// the window. src/main fills each port.

#include "models/crm/crm_call_data.h"
#include "models/messenger/messenger_dialog.h"
#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tvy {

// The messenger service's dialog counters.
class CoreMessenger {
public:
    virtual ~CoreMessenger() = default;
    // Both fail with the service's error.
    virtual Task<std::int64_t> getDialogsWithoutManager() = 0;
    // The first page (50) of the agent's opened dialogs on all channels.
    virtual Task<MessengerProjectDialogsResult> getOpenedDialogsByManager() = 0;
    // True once when the agent transferred a dialog naming `fromManagerName`
    // to himself moments ago.
    virtual bool consumeSelfTransferNotificationEcho(const std::string& fromManagerName) = 0;
};

class CoreTaskbar {
public:
    virtual ~CoreTaskbar() = default;
    virtual void setNotificationNumber(int number) = 0;
    virtual void clearNotification() = 0;
};

// Who a number belongs to in the mini-CRM.
class CoreCallerLookup {
public:
    virtual ~CoreCallerLookup() = default;
    // None when nobody is known by that number.
    virtual Task<std::optional<CRMCallData>> getCallerDataFromCRM(std::string number) = 0;
};

// The call engine's side of the telephony events.
class CoreCallEvents {
public:
    virtual ~CoreCallEvents() = default;
    // The number of the active call, none without one.
    virtual std::optional<std::string> activeCallNumber() const = 0;
    virtual void setClientName(std::string number, std::string clientName) = 0;
    virtual void setCrmData(std::string number, CRMCallData data) = 0;
    virtual void setActiveCallNumberAfterTransfer(std::string number, std::string to, std::string from,
                                                  std::string clientId) = 0;
    virtual void setClientDataFromTelephony(std::string number, std::string clientId, std::string from,
                                            std::string to) = 0;
    // Registers again over a fresh transport.
    virtual void reconnect() = 0;
};

class CoreConnectivity {
public:
    virtual ~CoreConnectivity() = default;
    // A fresh reachability round; without a verdict the last known one.
    virtual Task<bool> refreshReachability() = 0;
    // A while in which no offline verdict is given (after a sleep).
    virtual void beginWakeGrace() = 0;
};

// The real-time event channel.
class CoreEventChannel {
public:
    virtual ~CoreEventChannel() = default;
    // Fails when it cannot be connected.
    virtual Task<void> connect() = 0;
    // Closes it; a later connect reconnects.
    virtual void dispose() = 0;
    // At close: every record removed, the connections forgotten.
    virtual void destroy() = 0;
};

// Everything a reconnect refreshes outside the main window, and what close
// lets go.
class CoreServicesAround {
public:
    virtual ~CoreServicesAround() = default;
    // Cache warm-ups, not awaited: their failures stay where they happen.
    virtual void warmCaches() = 0;
    virtual void disposeCaches() = 0;
    virtual void reloadPowerDialer() = 0;
    // Starts the TURN credentials refresher and refreshes now if needed.
    virtual Task<void> startTurnRefresher() = 0;
};

// Messenger dialog links and the window they bring up.
class CoreDialogLinks {
public:
    using Handler = std::function<void(const std::string& projectId, const std::string& dialogId)>;
    virtual ~CoreDialogLinks() = default;
    virtual int addDialogHandler(Handler handler) = 0;
    virtual void removeDialogHandler(int id) = 0;
    virtual Task<void> showWindow() = 0;
    // Whether the application is in front (resumed).
    virtual bool isResumed() const = 0;
};

struct CoreRealtimePorts {
    CoreMessenger& messenger;
    CoreTaskbar& taskbar;
    CoreCallerLookup& callerLookup;
    CoreCallEvents& calls;
    CoreConnectivity& connectivity;
    CoreEventChannel& channel;
    CoreServicesAround& around;
    CoreDialogLinks& links;
};

} // namespace tvy
