#include "repositories/media/media_repository.h"

#include "base/app_logs.h"
#include "data_providers/store/user_data_provider.h"

namespace tvy {

MediaRepository::MediaRepository(UserDataProvider& user, std::unique_ptr<DesktopMediaDataProvider> engine)
    : user_(user), engine_(std::move(engine))
{
}

MediaRepository::~MediaRepository() = default;

std::optional<std::string> MediaRepository::userId() const
{
    const auto user = user_.getUser();
    if (!user || !user->ketuId || user->ketuId->empty())
        return std::nullopt;
    return user->ketuId;
}

void MediaRepository::requestMediaFiles(std::string dialogId, std::vector<MessengerDialogChatMessage> messages)
{
    const auto id = userId();
    if (!id) {
        log.w(this, "requestMediaFiles: userId is null");
        return;
    }
    engine_->launch([engine = engine_.get(), dialogId = std::move(dialogId), userId = *id,
                     messages = std::move(messages)]() mutable {
        return engine->requestMediaFiles(std::move(dialogId), std::move(userId), std::move(messages));
    });
}

std::function<void()> MediaRepository::dialogMediaStream(std::string dialogId, DialogMediaListener listener)
{
    return engine_->dialogMediaStream(std::move(dialogId), userId(), std::move(listener));
}

Task<std::optional<MessengerMediaData>> MediaRepository::getMediaEntityById(std::string mediaId)
{
    const auto id = userId();
    if (!id)
        co_return std::nullopt;
    co_return co_await engine_->getMediaEntityById(std::move(mediaId), *id);
}

void MediaRepository::startManualDownload(std::string dialogId, MessengerDialogMedia media)
{
    const auto id = userId();
    if (!id) {
        log.w(this, "startManualDownload: userId is null");
        return;
    }
    engine_->launch([engine = engine_.get(), dialogId = std::move(dialogId), id, media = std::move(media)]() mutable {
        return engine->downloadOnRequest(std::move(dialogId), id, std::move(media));
    });
}

Task<void> MediaRepository::cancelDownload(std::string dialogId, MessengerDialogMedia media)
{
    co_await engine_->cancelDownload(std::move(media), std::move(dialogId), userId());
}

Task<void> MediaRepository::uploadMediaFiles(std::string dialogId, std::vector<PlatformMediaFile> files)
{
    const auto id = userId();
    if (!id) {
        // Refused, not skipped: the chat must not take an unsent file for sent.
        log.w(this, "uploadMediaFiles: userId is null");
        throw MediaUserMissing();
    }
    co_await engine_->uploadMediaFiles(std::move(dialogId), std::move(files), *id);
}

Task<QString> MediaRepository::copyFileToAppMemory(std::string dialogId, std::optional<QString> filePath)
{
    co_return co_await engine_->copyFileToAppMemory(std::move(filePath), std::move(dialogId));
}

Task<QString> MediaRepository::copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId, QString fileName)
{
    co_return co_await engine_->copyVirtualFileToAppMemory(std::move(bytes), std::move(dialogId), std::move(fileName));
}

Task<void> MediaRepository::removeMedia(std::string dialogId) { co_await engine_->deleteDialogMedia(std::move(dialogId)); }

Task<void> MediaRepository::removeCachedMedia() { co_await engine_->deleteCachedMedia(); }

Task<std::int64_t> MediaRepository::getMediaCacheSize() { co_return co_await engine_->getMediaCacheSize(); }

void MediaRepository::clearMediaCache()
{
    log.d(this, "clearMediaCache");
    engine_->clearMediaCache();
}

void MediaRepository::dispose()
{
    log.d(this, "dispose");
    engine_->dispose();
}

} // namespace tvy
