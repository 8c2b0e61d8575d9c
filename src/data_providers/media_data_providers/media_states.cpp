/*
 * Holds the current state of each known media item in memory, once by media id and once in a map
 * per dialog, and tells listeners when a dialog changes. reload fills the states from the database
 * and update changes one of them; both write through set, which keeps the two indexes in step, and
 * then call broadcast. broadcast collects receivers and posts one deliver call, which hands them
 * the dialog's map as it is by then. States are replaced by changed copies rather than edited in
 * place.
 */
#include "data_providers/media_data_providers/media_states.h"

#include "platform/async/awaitables.h"

#include <stdexcept>

namespace tvy {

MediaStates::MediaStates(MediaDatabase& database, LogTag owner) : database_(database), owner_(owner) {}

MediaState MediaStates::state(const std::string& mediaId) const
{
    const MediaState* s = states_.find(mediaId);
    return s ? *s : nullptr;
}

// `state` must not be null, since its entity names the dialog.
void MediaStates::set(const std::string& mediaId, MediaState state)
{
    const std::string& dialogId = state->entity().media.dialogId;
    // Stored as a copy first; the move comes last because `dialogId` refers into the object that
    // `state` keeps alive.
    byDialog_[dialogId].put(mediaId, state);
    states_.put(mediaId, std::move(state));
}

void MediaStates::forget()
{
    // Tells a reload that is waiting for the database that its rows are out of date.
    ++generation_;
    states_.clear();
    // The maps are emptied but their keys stay, so dialogs() still lists these dialogs.
    for (auto& [dialogId, map] : byDialog_)
        map.clear();
}

std::vector<std::string> MediaStates::dialogs() const
{
    std::vector<std::string> out;
    for (const auto& [dialogId, map] : byDialog_)
        out.push_back(dialogId);
    return out;
}

int MediaStates::listen(std::string dialogId, DialogMediaListener listener)
{
    // Ids count up and are not reused, so a late unlisten cannot remove someone else's listener.
    const int id = nextListener_++;
    listeners_.emplace(id, Listener{std::move(dialogId), std::move(listener)});
    return id;
}

void MediaStates::unlisten(int id) { listeners_.erase(id); }

void MediaStates::broadcast(const std::string& dialogId)
{
    // Receivers are fixed at the time of the change; a listener added later waits for the next
    // broadcast.
    std::set<int> receivers;
    for (const auto& [id, l] : listeners_)
        if (l.dialogId == dialogId)
            receivers.insert(id);
    if (receivers.empty())
        return;
    // One delivery per dialog at a time: the listeners get the live map, so
    // a second change before it went out adds nothing but its receivers.
    auto [it, fresh] = pending_.try_emplace(dialogId);
    // If 1 and 2 are waiting and a second change finds 1, 2 and 3, the set grows to three and the
    // delivery already posted serves them all.
    it->second.insert(receivers.begin(), receivers.end());
    if (!fresh)
        return;
    detail::postTo(detail::threadContext(), lifetime_.guard([this, dialogId] { deliver(dialogId); }));
}

void MediaStates::deliver(const std::string& dialogId)
{
    // Taken out before the listeners run, so a broadcast made by one of them starts a new entry
    // and posts its own delivery.
    auto node = pending_.extract(dialogId);
    if (node.empty())
        return;
    const MediaStateMap& map = byDialog_[dialogId];
    // A listener may destroy the engine.
    const LifetimeRef life = lifetime_.ref();
    for (int id : node.mapped()) {
        // Looked up again because an earlier listener may have removed this one.
        auto it = listeners_.find(id);
        if (it == listeners_.end())
            continue;
        // Called through a copy: a listener that unlistens itself would otherwise destroy the
        // function while it runs.
        const DialogMediaListener receive = it->second.receive;
        receive(map);
        // Once the engine is gone, neither `listeners_` nor `map` may be touched.
        if (life.ended())
            return;
    }
}

Task<void> MediaStates::reload(std::string dialogId, std::string userId)
{
    co_await bindTo(lifetime_);
    log.d(owner_, "getStreamUpdatesFromDb");
    const std::uint64_t generation = generation_;
    auto rows = co_await database_.getMediaForDialog(dialogId, userId);
    // Read before the states were forgotten (a cache clear may have emptied
    // the rows meanwhile): the next reload reads afresh.
    if (generation != generation_)
        co_return;
    // Statuses are parsed for all rows before any state is set, so an unknown one throws without
    // leaving the dialog half reloaded.
    std::vector<std::pair<std::string, std::optional<TaskStatus>>> statuses;
    for (const auto& [mediaId, row] : rows) {
        std::optional<TaskStatus> status;
        if (row.media.downloadStatus) {
            status = taskStatusFromName(*row.media.downloadStatus);
            if (!status)
                throw std::runtime_error("unknown transfer status: " + *row.media.downloadStatus);
        }
        statuses.emplace_back(mediaId, status);
    }
    std::size_t i = 0;
    for (auto& [mediaId, row] : rows) {
        // Progress comes from the state in memory, so a reload does not reset a running transfer.
        const MediaState previous = state(mediaId);
        set(mediaId, MediaStreamValue::make(std::move(row), statuses[i++].second,
                                            previous ? previous->progress() : std::nullopt, std::nullopt));
    }
    broadcast(dialogId);
}

Task<void> MediaStates::update(std::string mediaId, std::optional<TaskStatus> status, std::optional<double> progress,
                               std::optional<MediaErrorType> errorType)
{
    co_await bindTo(lifetime_);
    MediaState current = state(mediaId);
    if (!current)
        co_return;
    // Copied, because `current` is replaced below.
    const std::string dialogId = current->entity().media.dialogId;
    const std::string userId = current->entity().media.userId;
    // Progress stays at 1.0 once reached: 0.4 then 0.7 is taken, but 0.9 after 1.0 is ignored.
    if (progress && current->progress() != 1.0) {
        current = current->copyWith(std::nullopt, progress);
        set(mediaId, current);
    }
    if (status) {
        set(mediaId, current->copyWith(status));
        try {
            co_await database_.updateMediaStatus(mediaId, userId, *status);
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            log.w(owner_, "updateMediaStream: status not stored", std::current_exception());
            co_return;
        }
        // Read again because other calls may have changed or forgotten the state during the
        // database write; going on with the old copy would undo their changes.
        current = state(mediaId);
        if (!current)
            co_return; // forgotten meanwhile
    }
    // An error that arrives after completion does not mark a finished item as failed.
    if (errorType && current->taskStatus() != TaskStatus::complete)
        set(mediaId, current->copyWith(std::nullopt, std::nullopt, errorType));
    broadcast(dialogId);
}

} // namespace tvy
