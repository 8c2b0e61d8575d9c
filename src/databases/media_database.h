#pragma once

// The media database: one SQLite file, "media.sqlite" in the application data
// folder, that keeps every messenger media item met in a dialog or uploaded
// from it, with its local file and an optional thumbnail file. All SQL runs
// on one worker thread, one job at a time, in hand-over order; callers await
// the results on their own thread. Each operation is one job, so its
// statements never interleave with another operation's.
//
// Rows are read and changed by media id only within one user's rows (the
// messenger id of the signed-in agent): agents sharing a workstation never
// see each other's media.

#include "databases/database_worker.h"
#include "models/messenger/media/media_rows.h"
#include "databases/ordered_map.h"
#include "models/messenger/media/transfer_status.h"
#include "platform/async/task.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class MediaDatabase {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "media.sqlite";

    // A database in the file at `filePath`; nothing is opened before the
    // first operation, which also creates the file and its folder.
    explicit MediaDatabase(QString filePath);
    ~MediaDatabase();
    MediaDatabase(const MediaDatabase&) = delete;
    MediaDatabase& operator=(const MediaDatabase&) = delete;

    // The process's database in the application data folder, made on first
    // use; its connection lives until the application object goes.
    static MediaDatabase& instance();
    static QString defaultFilePath();

    // Media id to joined row; a later row of one media id replaces an
    // earlier one in place.
    using MediaEntities = OrderedMap<std::string, MessengerMediaWithFiles>;

    Task<MediaEntities> getMediaForDialog(std::string dialogId, std::string userId);
    Task<std::optional<MessengerMediaData>> getMedia(std::string mediaId, std::string userId);
    // Fails when the row has more than one file or thumbnail row.
    Task<std::optional<MessengerMediaWithFiles>> getMediaEntity(std::int64_t entityId);
    Task<std::optional<std::string>> getMediaFilePath(std::int64_t messengerMediaId);
    // Fails when the media row has more than one file row.
    Task<std::optional<std::string>> getTaskId(std::string mediaId, std::string userId);

    // Fail (before any SQL) without the required columns.
    Task<std::int64_t> insertMedia(MessengerMediaCompanion media);
    Task<std::int64_t> insertMediaFile(MediaFileCompanion file);

    // Sets the status of the user's first row of the media id; fails when
    // there is none.
    Task<void> updateMediaStatus(std::string mediaId, std::string userId, TaskStatus status);
    // These change every row of the media id (of that user); the number changed.
    Task<std::int64_t> updateMediaMessageId(std::string mediaId, std::string userId,
                                            std::optional<std::string> messageId);
    Task<std::int64_t> updateMediaFileType(std::string mediaId, std::string userId, std::string type);

    Task<std::int64_t> removeMediaFile(std::int64_t messengerMediaId);
    // The file and thumbnail rows go by cascade.
    Task<std::int64_t> deleteDialogMedia(std::string dialogId);
    Task<void> clearDatabase();

    // The user's first row of `media`'s media id, or a new row made from
    // `media`: one transaction, so two callers never both insert.
    struct FoundOrInserted {
        MessengerMediaData row;
        bool inserted = false;
    };
    Task<FoundOrInserted> findOrInsertMedia(MessengerMediaCompanion media);

    // A media row and its file row per entry (the file's `messengerMediaId`
    // is filled in): one transaction, so a failure leaves none of them. The
    // new media row ids, in order.
    struct Registration {
        MessengerMediaCompanion media;
        MediaFileCompanion file;
    };
    Task<std::vector<std::int64_t>> registerMedia(std::vector<Registration> entries);

    // Runs `job` on the worker with the open connection (tests look at the
    // file with it).
    template <class F>
    auto run(F job)
    {
        return worker_->run(std::move(job));
    }

    const QString& filePath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<DatabaseWorker> worker_;
};

} // namespace tvy
