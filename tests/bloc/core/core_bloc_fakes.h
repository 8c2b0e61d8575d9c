#pragma once

// In-memory ports of the main-window controller, shared by its tests.

#include "base/error_reporter.h"
#include "bloc/core/core_ports.h"
#include "models/events/events_listener.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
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
    Task<CustomStatuses> getCustomStatusesCached(std::function<void(const CustomStatuses&)>) override
    {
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
    bool isClosed() const override { return false; }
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
    QSize size{420, 700};
    bool preventClose = false;
    std::vector<std::pair<std::string, std::string>> notices;
    std::optional<QSize> windowSize() override { return size; }
    void setPreventClose(bool f) override { preventClose = f; }
    void setupWindowSize(const ApplicationSettings&) override {}
    Task<int> notify(std::string title, std::optional<std::string> body, bool) override
    {
        notices.emplace_back(title, body.value_or(""));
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

} // namespace tvy::test
