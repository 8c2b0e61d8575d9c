#pragma once

// The one door through which the messenger's controllers and services reach
// messenger media. Binds the media engine to the signed-in agent, whose
// messenger id (read afresh at every call) every stored media row carries.
// Work it starts without waiting runs under the engine's lifetime; its
// failures are logged by the engine and never reach the caller.

#include "base/api_exception.h"
#include "data_providers/media_data_providers/base_media_data_provider.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class UserDataProvider;

// An upload asked for while no agent with a messenger id is signed in.
class MediaUserMissing : public ApiException {
public:
    static constexpr const char* kEnglish = "User not found";
    MediaUserMissing() : ApiException(kEnglish) {}
};

class MediaRepository {
public:
    MediaRepository(UserDataProvider& user, std::unique_ptr<DesktopMediaDataProvider> engine);
    ~MediaRepository();
    MediaRepository(const MediaRepository&) = delete;
    MediaRepository& operator=(const MediaRepository&) = delete;

    // Starts the engine's handling of the messages' media and returns.
    void requestMediaFiles(std::string dialogId, std::vector<MessengerDialogChatMessage> messages);
    // The dialog's live states, from the next change on; the returned
    // function stops them.
    std::function<void()> dialogMediaStream(std::string dialogId, DialogMediaListener listener);
    // The agent's row of the media id; none without a signed-in agent.
    Task<std::optional<MessengerMediaData>> getMediaEntityById(std::string mediaId);
    // Starts a download into the Downloads folder and returns.
    void startManualDownload(std::string dialogId, MessengerDialogMedia media);
    Task<void> cancelDownload(std::string dialogId, MessengerDialogMedia media);
    // Completes once every file is registered and its upload started. Fails
    // with an ApiException, MediaUserMissing without a signed-in agent.
    Task<void> uploadMediaFiles(std::string dialogId, std::vector<PlatformMediaFile> files);
    Task<QString> copyFileToAppMemory(std::string dialogId, std::optional<QString> filePath);
    Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId, QString fileName);
    Task<void> removeMedia(std::string dialogId);
    Task<void> removeCachedMedia();
    Task<std::int64_t> getMediaCacheSize();
    // Forgets the media states; the next reload of a dialog fills them.
    void clearMediaCache();
    // Run when the main window closes: forgets the states and the running
    // transfers (which go on).
    void dispose();

    DesktopMediaDataProvider& engine() { return *engine_; }

private:
    std::optional<std::string> userId() const;

    UserDataProvider& user_;
    std::unique_ptr<DesktopMediaDataProvider> engine_;
};

} // namespace tvy
