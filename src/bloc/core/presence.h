#pragma once

// The agent's presence as the program keeps it: the status stored with the
// signed-in user and the end of a timed do-not-disturb, the one timer that
// ends it, the reports of each status to the backend (StatusReport), the
// project's custom statuses, and the desktop notices of a status changed
// elsewhere. It keeps no view state: what the agent sees is its owner's.

#include "bloc/core/core_ports.h"
#include "bloc/core/status_report.h"
#include "models/account/user.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"


#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class Presence {
public:
    using Statuses = std::vector<AppStatus>;
    struct Ports {
        CoreUsers& users;
        CoreSettings& settings;
        CoreDesktop& desktop;
        // Stores the user and hands it to the call engine.
        std::function<Task<void>(const User& user)> store;
        // The timed do-not-disturb ran out.
        std::function<void()> dndEnded;
        // A fresher list of custom statuses came after a load answered.
        std::function<void(const Statuses& statuses)> freshStatuses;
        // The reports' announcement and retry (StatusReport::Ports).
        std::function<void(const AppStatus& status)> reportFailed;
        std::function<void(std::uint64_t generation)> retryDue;
    };

    explicit Presence(Ports ports);
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    // The do-not-disturb bar is shown for the unlimited do-not-disturb and
    // custom statuses; the timed ones do not count.
    static bool isDndKind(const AppStatus& status) { return status.id == AppStatus::dnd().id || status.isCustom(); }

    // The stored status when the window opens: a timed one resumes its
    // timer. False when its end is lost: it must become the unlimited
    // do-not-disturb.
    bool restore(const User& user);
    // A status chosen anew: stored with the end of its period, the timer
    // armed for that end, an older report's retry dropped. Answers the
    // generation to report it under; none without a signed-in user.
    Task<std::optional<std::uint64_t>> take(const AppStatus& status);
    // The status stored as it is, its timer left alone (a custom status
    // renamed or gone after a load).
    Task<void> keep(const AppStatus& status);
    // `user` stored with do-not-disturb until `end`, and the timer armed for
    // it (the wrap-up time).
    Task<void> holdUntil(User user, SystemTime end);
    // Reports `status`; a refused fixed status is announced and retried
    // while `generation` stands.
    Task<bool> report(const AppStatus& status, std::uint64_t generation) { return report_.report(status, generation); }
    Task<void> retry(const AppStatus& status, std::uint64_t generation) { return report_.retry(status, generation); }
    // A status the program sets on its own: an older retry no longer runs.
    std::uint64_t renew() { return report_.renew(); }
    bool retryPending() const { return report_.retryPending(); }

    // Arms the timer for `end` (at once for an end passed), or stops it.
    void setDndTimer(std::optional<SystemTime> end);
    bool dndTimerActive() const { return dndTimer_.isActive(); }

    // The project's custom statuses: the cached list at once, a fresher one
    // later through the port.
    Task<Statuses> loadStatuses();
    static const AppStatus* find(const Statuses& list, std::int64_t id);
    static const AppStatus* find(const std::optional<Statuses>& list, std::int64_t id)
    {
        return list ? find(*list, id) : nullptr;
    }
    // The statuses whose name holds `query`, ignoring case; all for "".
    static Statuses filter(const std::optional<Statuses>& list, const std::string& query);
    // The custom status in force against a fresh list: under its name
    // there, or the unlimited do-not-disturb when the project deleted it
    // (`gone`).
    struct Recheck {
        AppStatus status;
        bool gone = false;
    };
    static Recheck recheck(AppStatus current, const Statuses& list);
    // The status menu's choice: kinds 0-3 by id, a custom status by its id
    // among `list`; none for an unknown id.
    static std::optional<AppStatus> menuChoice(std::int64_t statusId, const std::optional<Statuses>& list);
    // A custom status of `list` for the period of the fixed status
    // `periodStatusId` (1 an hour, 2 a day, 3 without end).
    static std::optional<AppStatus> customChoice(std::int64_t statusId, int periodStatusId,
                                                 const std::optional<Statuses>& list);
    // What the backend's status stands for: "online", or "doNotDisturb" as
    // the custom status of `customStatusId` in `list` or else the unlimited
    // one; none for any other type.
    static std::optional<AppStatus> fromServer(const std::string& statusType,
                                               std::optional<std::int64_t> customStatusId,
                                               const std::optional<Statuses>& list);

    // Whether a status change the backend reports is the signed-in agent's
    // (another SIP account's is logged).
    bool isOwn(const std::string& sipName) const;
    // The desktop notices: a status changed elsewhere, and the backend's
    // do-not-disturb after a long loss of connection.
    void noticeChangedElsewhere(ChangeStatusInitiator initiator);
    void noticeAutoDnd();

    // No timer, report or retry afterwards.
    void close();

private:
    void notice(std::string title, std::string body);

    Ports ports_;
    StatusReport report_;
    Timer dndTimer_;
    bool closed_ = false;
};

} // namespace tvy
