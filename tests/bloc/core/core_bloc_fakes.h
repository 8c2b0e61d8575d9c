#pragma once

// In-memory ports of the main-window controller, shared by its tests.

#include "base/error_reporter.h"
#include "bloc/core/core_ports.h"
#include "bloc/core/core_realtime_ports.h"
#include "models/events/events_listener.h"
#include "platform/async/completer.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tvy::test {

struct FakeUsers : CoreUsers {
    std::optional<User> user;
    std::vector<AppStatus> statuses;
    std::vector<std::optional<int>> reports;
    std::deque<bool> answers; // then true
    std::optional<ActualSipStatus> actual;
    std::optional<User> getUser() override { return user; }
    Task<void> setUser(const User& u) override
    {
        user = u;
        co_return;
    }
    // The callback of the last load: a fresher list, when the test calls it.
    std::function<void(const CustomStatuses&)> deferred;
    Task<CustomStatuses> getCustomStatusesCached(std::function<void(const CustomStatuses&)> onDeferredDone) override
    {
        deferred = std::move(onDeferredDone);
        co_return statuses;
    }
    Task<bool> sendZqwSipStatus(std::optional<int> id) override
    {
        reports.push_back(id);
        bool ok = true;
        if (!answers.empty()) {
            ok = answers.front();
            answers.pop_front();
        }
        co_return ok;
    }
    Task<std::optional<ActualSipStatus>> getActualSipStatus() override { co_return actual; }
    int statistics = 0; // call statistics posted
    Task<std::optional<bool>> setTVYCallStatisticRedis() override
    {
        ++statistics;
        co_return true;
    }
};

struct FakeEngine : CoreCallEngine {
    std::vector<User> updates;
    int endAllCallsRequests = 0;
    bool closed = false;
    bool isClosed() const override { return closed; }
    void updateUser(const User& u) override { updates.push_back(u); }
    void endAllCalls() override { ++endAllCallsRequests; }
};

struct FakeSettings : CoreSettings {
    Settings value;
    std::vector<bool> refreshes; // reuseInFlight of each
    int saves = 0;
    std::vector<std::string> order; // "refresh" and "save" as they came
    bool unsent = false;
    std::optional<bool> saveAnswer = true;
    std::vector<std::pair<int, int>> sizes;
    std::function<void()> duringRefresh;
    Settings getSettings() override { return value; }
    Task<bool> refreshUser(bool reuse) override
    {
        refreshes.push_back(reuse);
        order.push_back("refresh");
        if (duringRefresh)
            std::exchange(duringRefresh, {})();
        co_return true;
    }
    Task<std::optional<bool>> saveSettingsToCloud() override
    {
        ++saves;
        order.push_back("save");
        if (saveAnswer == true)
            unsent = false;
        co_return saveAnswer;
    }
    bool hasUnsentChanges() override { return unsent; }
    Task<void> updateAppSize(int w, int h) override
    {
        sizes.emplace_back(w, h);
        co_return;
    }
};

struct FakeDesktop : CoreDesktop {
    std::optional<QSize> size = QSize(420, 700); // none: the window manager is not ready
    bool preventClose = false;
    std::vector<std::pair<std::string, std::string>> notices;
    std::vector<bool> sounds; // of each notice
    int windowSetups = 0;
    std::optional<QSize> windowSize() override { return size; }
    void setPreventClose(bool f) override { preventClose = f; }
    void setupWindowSize(const ApplicationSettings&) override { ++windowSetups; }
    Task<int> notify(std::string title, std::optional<std::string> body, bool sound) override
    {
        notices.emplace_back(title, body.value_or(""));
        sounds.push_back(sound);
        co_return -1;
    }
};

struct FakeEvents : EventsListenerRegistrar {
    std::vector<std::shared_ptr<EventsListener>> listeners;
    void addListener(std::shared_ptr<EventsListener> l) override { listeners.push_back(std::move(l)); }
    void removeListener(const std::shared_ptr<EventsListener>& l) override { std::erase(listeners, l); }
};

struct RecordingReporter : ErrorReporter {
    std::optional<ErrorReportingUser> user;
    void captureException(std::string_view, std::string_view) override {}
    void setUser(std::optional<ErrorReportingUser> u) override { user = std::move(u); }
};

// The real-time side's ports: the messenger's counters (answered at once
// unless `hold` keeps them for the test), the taskbar, the call engine's
// telephony side, reachability, the event channel and dialog links.
struct FakeRealtime : CoreMessenger,
                      CoreTaskbar,
                      CoreCallerLookup,
                      CoreCallEvents,
                      CoreConnectivity,
                      CoreEventChannel,
                      CoreServicesAround,
                      CoreDialogLinks {
    // Messenger: answers at once unless `hold` keeps them for the test.
    std::int64_t withoutManager = 0;
    MessengerProjectDialogsResult page;
    bool failDialogs = false;
    bool hold = false;
    std::vector<Completer<std::int64_t>> heldCounts;
    std::vector<Completer<MessengerProjectDialogsResult>> heldPages;
    int dialogRequests = 0;
    std::optional<std::string> selfTransferBy;
    Task<std::int64_t> getDialogsWithoutManager() override
    {
        ++dialogRequests;
        if (failDialogs)
            throw std::runtime_error("service down");
        if (hold) {
            heldCounts.emplace_back();
            co_return co_await heldCounts.back();
        }
        co_return withoutManager;
    }
    Task<MessengerProjectDialogsResult> getOpenedDialogsByManager() override
    {
        if (hold) {
            heldPages.emplace_back();
            co_return co_await heldPages.back();
        }
        co_return page;
    }
    bool consumeSelfTransferNotificationEcho(const std::string& name) override
    {
        return std::exchange(selfTransferBy, std::nullopt) == name;
    }

    std::vector<int> taskbar; // 0: cleared
    void setNotificationNumber(int n) override { taskbar.push_back(n); }
    void clearNotification() override { taskbar.push_back(0); }

    std::optional<CRMCallData> caller;
    Task<std::optional<CRMCallData>> getCallerDataFromCRM(std::string) override { co_return caller; }

    std::optional<std::string> activeNumber;
    std::vector<std::string> calls; // what reached the call engine, in order
    std::optional<std::string> activeCallNumber() const override { return activeNumber; }
    void setClientName(std::string number, std::string name) override { calls.push_back("name " + number + " " + name); }
    void setCrmData(std::string number, CRMCallData) override { calls.push_back("crm " + number); }
    void setActiveCallNumberAfterTransfer(std::string number, std::string to, std::string from,
                                          std::string clientId) override
    {
        calls.push_back("transfer " + number + " " + to + " " + from + " " + clientId);
    }
    void setClientDataFromTelephony(std::string number, std::string clientId, std::string from,
                                    std::string to) override
    {
        calls.push_back("outbound " + number + " [" + clientId + "] " + from + " [" + to + "]");
    }
    void reconnect() override { calls.push_back("reconnect"); }

    bool reachable = true;
    int checks = 0;
    int graces = 0;
    Task<bool> refreshReachability() override
    {
        ++checks;
        co_return reachable;
    }
    void beginWakeGrace() override { ++graces; }

    bool connectFails = false;
    int connects = 0, disposes = 0, destroys = 0;
    Task<void> connect() override
    {
        ++connects;
        if (connectFails)
            throw std::runtime_error("no channel");
        co_return;
    }
    void dispose() override { ++disposes; }
    void destroy() override { ++destroys; }

    int warmUps = 0, cacheDisposals = 0, dialerReloads = 0, turnStarts = 0;
    void warmCaches() override { ++warmUps; }
    void disposeCaches() override { ++cacheDisposals; }
    void reloadPowerDialer() override { ++dialerReloads; }
    Task<void> startTurnRefresher() override
    {
        ++turnStarts;
        co_return;
    }

    Handler link;
    bool resumed = true;
    int windowShows = 0;
    int removedHandler = 0;
    int addDialogHandler(Handler h) override
    {
        link = std::move(h);
        return 42;
    }
    void removeDialogHandler(int id) override { removedHandler = id; }
    Task<void> showWindow() override
    {
        ++windowShows;
        co_return;
    }
    bool isResumed() const override { return resumed; }

    CoreRealtimePorts ports() { return {*this, *this, *this, *this, *this, *this, *this, *this}; }
};

} // namespace tvy::test
