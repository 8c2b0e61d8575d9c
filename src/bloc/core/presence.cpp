/*
 * Turns a chosen, stored or backend-sent status into the user record, the do-not-disturb timer and
 * the backend report. A new status goes through take(), which stores it, sets the timer and hands
 * back the generation that the caller then passes to report(). Each step reads the signed-in user
 * afresh from the users port and writes it only through the store port. The static lookups work on
 * the list they are given and touch no member. After close() the timer is not armed again.
 */
#include "bloc/core/presence.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace tvy {

namespace {

constexpr const char* kPresenceTag = "CoreBloc";

// The text arrives here as a variable, which Qt's string extraction cannot read, so the callers
// mark their literals with QT_TRANSLATE_NOOP under the same "CoreBloc" context. A literal without
// the mark would not reach the translation files.
std::string trCore(const char* text) { return QCoreApplication::translate("CoreBloc", text).toStdString(); }

// None stays none, so a status without an end clears the stored one. The time is cut to whole
// milliseconds, the precision that fromLocal() reads back.
std::optional<QDateTime> toLocal(std::optional<SystemTime> t)
{
    if (!t)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(t->time_since_epoch()).count());
}

SystemTime fromLocal(const QDateTime& t) { return SystemTime{std::chrono::milliseconds(t.toMSecsSinceEpoch())}; }

} // namespace

// ports_ is declared before report_ and so is ready when the report's callbacks are built from it.
// The send callback binds the users service itself, not this object.
Presence::Presence(Ports ports)
    : ports_(std::move(ports)),
      report_({
          .send = [&users = ports_.users](std::optional<int> id) { return users.sendZqwSipStatus(id); },
          .failed = ports_.reportFailed,
          .retryDue = ports_.retryDue,
      })
{
}

bool Presence::restore(const User& user)
{
    const AppStatus& status = user.appStatus;
    // Only custom statuses and the two timed ones can have an end to resume; for others there is
    // nothing to arm and nothing lost.
    if (!status.isCustom() && status.id != AppStatus::dnd1h().id && status.id != AppStatus::dnd1d().id)
        return true;
    // The stored end wins over the period: an hour begun 40 minutes ago resumes with 20 minutes
    // left. With only the period known, it is counted anew from now.
    if (user.dndUntil)
        setDndTimer(fromLocal(*user.dndUntil));
    else if (status.dndTimerValue && *status.dndTimerValue != DndTimerValue::unlimited)
        setDndTimer(dndTimerValueUntil(*status.dndTimerValue));
    else
        return false;
    return true;
}

Task<std::optional<std::uint64_t>> Presence::take(const AppStatus& status)
{
    auto stored = ports_.users.getUser();
    if (!stored)
        co_return std::nullopt;
    // Restarted before the first wait, so a retry for the older status is already out of date
    // while the new one is being stored. Without a signed-in user this is not reached and the
    // older report stands.
    const std::uint64_t generation = report_.restart();
    User user = *stored;
    user.appStatus = status;
    std::optional<SystemTime> end;
    if (status.dndTimerValue)
        end = dndTimerValueUntil(*status.dndTimerValue);
    // Written even when there is no end; otherwise the previous status's end would stay with the
    // user and restore() would arm a timer for it.
    user.dndUntil = toLocal(end);
    // With no end this stops the running timer, which would otherwise end the new status at the
    // old one's time.
    setDndTimer(end);
    co_await ports_.store(user);
    co_return generation;
}

Task<void> Presence::keep(const AppStatus& status)
{
    if (auto user = ports_.users.getUser()) {
        user->appStatus = status;
        co_await ports_.store(*user);
    }
}

// The user comes by value, with any status the caller has put in it, and is stored as given. The
// timer is armed only after the store finishes, so a store that throws leaves the earlier timer as
// it was.
Task<void> Presence::holdUntil(User user, SystemTime end)
{
    user.dndUntil = toLocal(end);
    co_await ports_.store(user);
    setDndTimer(end);
}

void Presence::setDndTimer(std::optional<SystemTime> end)
{
    log.d(kPresenceTag, "_setDndTimer");
    // Stopped before the checks, so a missing end or a closed presence leaves no timer running.
    dndTimer_.stop();
    if (!end || closed_)
        return;
    // An end five minutes past would give a negative wait; it is raised to 0, so the status still
    // ends through the timer.
    const auto left = std::max(Millis{0}, std::chrono::duration_cast<Millis>(*end - clock().systemNow()));
    dndTimer_.startSingleShot(left, [this] {
        if (!closed_)
            ports_.dndEnded();
    });
}

Task<Presence::Statuses> Presence::loadStatuses()
{
    // The callback may come after this part is gone: it holds only the port.
    co_return co_await ports_.users.getCustomStatusesCached([fresh = ports_.freshStatuses](const Statuses& list) {
        log.d(kPresenceTag, "_onDeferredDoneCustomStatuses");
        fresh(list);
    });
}

// The pointer leads into `list` and holds only while that list lives unchanged; the callers here
// copy what they need from it.
const AppStatus* Presence::find(const Statuses& list, std::int64_t id)
{
    auto it = std::find_if(list.begin(), list.end(), [id](const AppStatus& s) { return s.id == id; });
    return it == list.end() ? nullptr : &*it;
}

Presence::Statuses Presence::filter(const std::optional<Statuses>& list, const std::string& text)
{
    // Both sides are lowered as Unicode text, so letters beyond ASCII match too: "lun" finds
    // "Lunch". A list not loaded yet filters to an empty one.
    const QString query = QString::fromStdString(text).toLower();
    Statuses filtered;
    for (const AppStatus& s : list.value_or(Statuses{}))
        if (query.isEmpty() || QString::fromStdString(s.name).toLower().contains(query))
            filtered.push_back(s);
    return filtered;
}

Presence::Recheck Presence::recheck(AppStatus current, const Statuses& list)
{
    const AppStatus* found = find(list, current.id);
    // An entry with an empty name counts as deleted. For a found one only the name is taken over;
    // the period and the rest stay those of the status in force.
    if (!found || found->name.empty())
        return {AppStatus::dnd(), true};
    current.name = found->name;
    return {current, false};
}

// The fixed ids are answered before the list is looked at, so they work while it is not loaded,
// and a custom status with an id from 0 to 3 cannot be chosen here.
std::optional<AppStatus> Presence::menuChoice(std::int64_t statusId, const std::optional<Statuses>& list)
{
    switch (statusId) {
    case 0: return AppStatus::online();
    case 1: return AppStatus::dnd1h();
    case 2: return AppStatus::dnd1d();
    case 3: return AppStatus::dnd();
    default:
        if (const AppStatus* found = find(list, statusId))
            return *found;
        return std::nullopt;
    }
}

std::optional<AppStatus> Presence::customChoice(std::int64_t statusId, int periodStatusId,
                                                const std::optional<Statuses>& list)
{
    const AppStatus* found = find(list, statusId);
    if (!found)
        return std::nullopt;
    std::optional<DndTimerValue> period;
    switch (periodStatusId) {
    case 1: period = DndTimerValue::oneHour; break;
    case 2: period = DndTimerValue::oneDay; break;
    case 3: period = DndTimerValue::unlimited; break;
    // A custom status needs a period, so 0 or any number beyond 3 chooses nothing, even when the
    // status itself was found.
    default: return std::nullopt;
    }
    return AppStatus::custom(period, found->id, found->name);
}

std::optional<AppStatus> Presence::fromServer(const std::string& statusType, std::optional<std::int64_t> customStatusId,
                                              const std::optional<Statuses>& list)
{
    if (statusType == "online") {
        log.d(kPresenceTag, "_applyStatusFromServer: setting OnlineStatus");
        return AppStatus::online();
    }
    if (statusType != "doNotDisturb")
        return std::nullopt;
    // No id, no loaded list or an id missing from it all fall through to the unlimited
    // do-not-disturb, so the agent is still shown as unavailable.
    if (const AppStatus* found = customStatusId ? find(list, *customStatusId) : nullptr) {
        log.d(kPresenceTag, "_applyStatusFromServer: setting custom status " + found->name);
        return *found;
    }
    log.d(kPresenceTag, "_applyStatusFromServer: setting DndStatus");
    return AppStatus::dnd();
}

bool Presence::isOwn(const std::string& sipName) const
{
    // With nobody signed in, no name counts as own, not even an empty one.
    const auto user = ports_.users.getUser();
    if (user && user->tvySip == sipName)
        return true;
    log.d(kPresenceTag, "onStatusChanged: ignoring event for sipname:" + sipName +
                            " currentSip:" + (user ? user->tvySip : std::string()));
    return false;
}

void Presence::notice(std::string title, std::string body)
{
    ports_.desktop.notice(std::move(title), std::move(body),
                          ports_.settings.getSettings()
                              .notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled);
}

void Presence::noticeChangedElsewhere(ChangeStatusInitiator initiator)
{
    // Any initiator other than the manager and cci gets the "automatically" text.
    std::string body = initiator == ChangeStatusInitiator::manager
                           ? trCore(QT_TRANSLATE_NOOP("CoreBloc", "Your status was changed by administrator"))
                       : initiator == ChangeStatusInitiator::cci
                           ? trCore(QT_TRANSLATE_NOOP("CoreBloc", "Status synced with Intercom"))
                           : trCore(QT_TRANSLATE_NOOP("CoreBloc", "Your status was changed automatically"));
    notice(trCore(QT_TRANSLATE_NOOP("CoreBloc", "Status changed")), std::move(body));
}

void Presence::noticeAutoDnd()
{
    notice(trCore(QT_TRANSLATE_NOOP("CoreBloc", "Dear Manager")),
           trCore(QT_TRANSLATE_NOOP("CoreBloc",
                                    "Due to prolonged connection loss, you have been switched to Do Not Disturb")));
}

void Presence::close()
{
    // Set first, because a holdUntil() still waiting for its store calls setDndTimer() afterwards,
    // and this flag keeps it from arming the timer.
    closed_ = true;
    dndTimer_.stop();
    report_.close();
}

} // namespace tvy
