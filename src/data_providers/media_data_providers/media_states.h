#pragma once

// The live state of each media item the media engine met (transfer status,
// progress, failure kind), kept in line with the media database, and the
// listeners of a dialog's states, which get the dialog's live map from the
// event loop at every change.
//
// Main thread only; SQL runs on the database's worker. Its coroutines run
// under its own lifetime, which ends with the engine that owns it.

#include "base/app_logs.h"
#include "databases/media_database.h"
#include "databases/ordered_map.h"
#include "models/messenger/media/media_stream_value.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvy {

// Media id to state, in the order the media were first met.
using MediaStateMap = OrderedMap<std::string, MediaState>;
using DialogMediaListener = std::function<void(const MediaStateMap&)>;

class MediaStates {
public:
    // `owner`: the engine, whose name the log shows.
    MediaStates(MediaDatabase& database, LogTag owner);

    MediaState state(const std::string& mediaId) const;
    std::size_t count() const { return states_.size(); }
    void set(const std::string& mediaId, MediaState state);
    // Forgets every state (the next reload fills them again).
    void forget();
    // The dialogs whose states were met.
    std::vector<std::string> dialogs() const;

    // Reads the dialog's states from the database.
    Task<void> reload(std::string dialogId, std::string userId);
    // A new status (stored), progress or failure kind of a known item.
    Task<void> update(std::string mediaId, std::optional<TaskStatus> status, std::optional<double> progress,
                      std::optional<MediaErrorType> errorType);

    // A listener of the dialog's states; its number for unlisten().
    int listen(std::string dialogId, DialogMediaListener listener);
    void unlisten(int id);
    // Hands the dialog's map to its listeners from the event loop.
    void broadcast(const std::string& dialogId);

private:
    void deliver(const std::string& dialogId);

    MediaDatabase& database_;
    LogTag owner_;
    MediaStateMap states_;
    std::uint64_t generation_ = 0; // counts the times the states were forgotten
    std::unordered_map<std::string, MediaStateMap> byDialog_;

    struct Listener {
        std::string dialogId;
        DialogMediaListener receive;
    };
    std::map<int, Listener> listeners_;
    int nextListener_ = 0;
    // Dialogs with a delivery under way and the listeners it goes to.
    std::map<std::string, std::set<int>> pending_;

    Lifetime lifetime_; // last
};

} // namespace tvy
