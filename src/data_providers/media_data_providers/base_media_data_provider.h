#pragma once

// The media engine: moves messenger media between the messenger service's
// file storage and the workstation, and keeps a live state per media item
// (transfer status, progress, failure kind) for the chats. Images of a
// dialog's messages download on their own into the dialog's cache folder;
// other files download when the agent asks. Attachments are copied into the
// dialog folder, registered in the media database and uploaded. Reached only
// through the media repository, which adds the signed-in agent's id.
//
// Its parts: the live states and their listeners (media_states.h), the
// folders (media_folders.h) and the local files (media_local_files.h); the
// engine itself keeps the transfers.
//
// Everything here runs on the main thread; SQL runs on the database's
// worker, transfers on the transfer manager's. Work the engine starts on its
// own (and work handed to launch()) and the engine's own coroutines run under
// the engine's lifetime: destroying the engine stops them at their next wait,
// and no report reaches a destroyed engine.

#include "data_providers/media_data_providers/media_folders.h"
#include "data_providers/media_data_providers/media_local_files.h"
#include "data_providers/media_data_providers/media_states.h"
#include "data_providers/media_data_providers/media_transfer_manager.h"
#include "databases/media_database.h"
#include "models/messenger/media/media_stream_value.h"
#include "models/messenger/media/platform_media_file.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvy {

class BaseMediaDataProvider {
public:
    struct Deps {
        MediaTransferManager& transfers;
        MediaDatabase& database;
        std::function<QString()> ketuStorage; // base address of the file storage
        std::function<QString()> media;       // base address of the upload service
        MediaFolders folders;
    };

    explicit BaseMediaDataProvider(Deps deps);
    virtual ~BaseMediaDataProvider();
    BaseMediaDataProvider(const BaseMediaDataProvider&) = delete;
    BaseMediaDataProvider& operator=(const BaseMediaDataProvider&) = delete;

    // Registers the media of the messages and downloads the new images, one
    // after another; a failing item is logged and skipped.
    Task<void> requestMediaFiles(std::string dialogId, std::string userId,
                                 std::vector<MessengerDialogChatMessage> messages);

    // Reloads the dialog's states (with a user id), then hands `listener`
    // the dialog's live state map at every later change of the dialog's
    // states, from the event loop. The returned function stops it.
    std::function<void()> dialogMediaStream(std::string dialogId, std::optional<std::string> userId,
                                            DialogMediaListener listener);

    Task<void> getStreamUpdatesFromDb(std::string dialogId, std::string userId);
    Task<void> updateMediaStream(std::string mediaId, std::optional<TaskStatus> status = std::nullopt,
                                 std::optional<double> progress = std::nullopt,
                                 std::optional<MediaErrorType> errorType = std::nullopt);

    // "kv-media-hash" and "kv-timestamp" for a download, as of now.
    TransferHeaders getHeaders(const std::string& mediaId, const std::string& messageId) const;

    // Fails with an ApiException when the transfer fails to run; a bad
    // dialog id fails with std::invalid_argument.
    Task<void> downloadFile(std::string dialogId, MessengerDialogMedia media, std::string messageId,
                            std::int64_t rowId, std::optional<QString> downloadPath = std::nullopt);
    // Registers every file (all or none) and starts their uploads; fails with
    // an ApiException.
    Task<void> uploadMediaFiles(std::string dialogId, std::vector<PlatformMediaFile> files, std::string userId);
    void uploadMediaFile(std::string mediaId, UploadTask task);
    Task<void> retryUpload(std::int64_t rowId, std::string mediaId);
    Task<void> updateEntityIfNeeded(MessengerMediaData row, std::string fileType, std::string mediaId,
                                    std::string messageId);
    MediaErrorType parseErrorType(const std::optional<TransferFailure>& failure) const;

    Task<std::optional<MessengerMediaData>> getMediaEntityById(std::string mediaId, std::string userId);

    // Copies into the dialog folder under a free name; the copy's path. An
    // empty path fails with std::invalid_argument("File path cannot be
    // empty"), anything else with FileSystemError("Failed to copy file to
    // temporary directory").
    Task<QString> copyFileToAppMemory(std::optional<QString> filePath, std::string dialogId);
    Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId, QString fileName);

    Task<void> deleteDialogMedia(std::string dialogId);
    // Cancels the running transfers, forgets every state, empties the
    // database and removes the media cache folder. Fails with
    // FileSystemError("Failed to delete cached media").
    Task<void> deleteCachedMedia();
    // Fails with FileSystemError("Failed to calculate media cache size").
    Task<std::int64_t> getMediaCacheSize();

    // Forgets every state (the next reload fills them again).
    void clearMediaCache();
    // Forgets every state and every running transfer, without cancelling.
    void dispose();

    // Folders.
    QString mediaCacheFolder() const;
    // Throws std::invalid_argument for a dialog id of another form.
    QString dialogFolder(const std::string& dialogId) const;
    // Downloads + "/Telvoy"; none without a Downloads folder.
    std::optional<QString> downloadsFolder() const;

    // What the engine holds now (tests and benchmarks look).
    MediaState state(const std::string& mediaId) const;
    std::optional<std::string> runningTask(const std::string& mediaId) const;
    std::size_t stateCount() const { return states_.count(); }

    // Starts `make()` (a function giving Task<void>) under the engine's
    // lifetime, without waiting; a failure is logged by the work itself.
    template <class F>
    void launch(F make)
    {
        // The engine's work, not the caller's: the caller's cancellation does
        // not reach it.
        detach(withStopToken(std::stop_token{}, [&] { return holding(lifetime_.ref(), std::move(make)); }));
    }

protected:
    // Runs `make()` bound to the engine's lifetime, with `make` kept in this
    // coroutine's frame: a lambda that is itself a coroutine reads its
    // captures through the lambda object, which must outlive every wait of
    // the work.
    template <class F>
    static Task<void> holding(LifetimeRef life, F make)
    {
        co_await bindTo(life);
        co_await make();
    }

    TransferReports reportsFor(const std::string& mediaId);
    void releaseTransfer(const std::string& mediaId, const std::string& taskId);

    Deps deps_;

private:
    Task<void> handleItem(const std::string& dialogId, const std::string& userId,
                          const MessengerDialogChatMessage& message, const MessengerDialogMedia& item);
    Task<void> runUpload(std::string mediaId, UploadTask task);

    MediaStates states_;
    MediaLocalFiles files_;
    std::unordered_map<std::string, std::string> running_; // media id to task id

protected:
    // The engine's coroutines bind to it; the last member.
    Lifetime lifetime_;
};

// The engine with the agent's own downloads.
class DesktopMediaDataProvider : public BaseMediaDataProvider {
public:
    using BaseMediaDataProvider::BaseMediaDataProvider;

    // Downloads into Downloads/Telvoy (else the dialog folder); failures are
    // logged, never thrown.
    Task<void> downloadOnRequest(std::string dialogId, std::optional<std::string> userId, MessengerDialogMedia media);
    Task<void> cancelDownload(MessengerDialogMedia media, std::string dialogId, std::optional<std::string> userId);
};

// A new desktop engine over the process's transfer manager and database.
std::unique_ptr<DesktopMediaDataProvider> MediaDataProvider(std::function<QString()> ketuStorage,
                                                            std::function<QString()> media);

} // namespace tvy
