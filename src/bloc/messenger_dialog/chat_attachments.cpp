/*
 * Turns picked files into copies, upload addresses and local messages, steers media downloads and
 * works out what a tap on a tile asks for. Sending runs in two passes, first the copying and
 * addresses, then the messages, so a failure gives no partial result. Downloads and cancellations
 * share a set of media ids that keeps them from overlapping.
 */
#include "bloc/messenger_dialog/chat_attachments.h"

#include "base/app_logs.h"
#include "base/helpers/local_file.h"

#include <QDir>

namespace tvy {

std::vector<PickedFile> ChatAttachments::localFiles(const QList<QUrl>& urls)
{
    std::vector<PickedFile> files;
    for (const QUrl& url : urls) {
        // Only what already lies on this machine. The size comes from the
        // file system; the bytes stay on disk until the file is copied for
        // sending, so an oversized file is never read.
        const std::optional<LocalFile> local = localFileOf(url);
        if (!local) {
            log.w("MessengerDialogChatBloc", "addFileUrls: not a local file, skipped");
            continue;
        }
        // The bytes stay unset, so prepare copies this file by its path.
        files.push_back(PickedFile{local->path, local->name, local->size, std::nullopt});
    }
    return files;
}

Task<ChatAttachments::Outgoing> ChatAttachments::prepare(std::vector<PickedFile> files)
{
    Outgoing out;
    for (const PickedFile& file : files) {
        // A file with neither a path nor bytes never reaches this point (the
        // channel's check refuses it); an empty upload would lose the file.
        if (!file.path && !file.bytes)
            throw std::runtime_error("picked file without content: " + file.name.toStdString());
        // The path wins when a file has both. Files go one after another, which keeps both lists
        // in step with the input for the indexing below.
        out.localPaths.push_back(file.path ? co_await media_.copyFileToAppMemory(dialogId_, *file.path)
                                           : co_await media_.copyVirtualFileToAppMemory(*file.bytes, dialogId_,
                                                                                        file.name));
        out.uploadUrls.push_back(QString::fromStdString(co_await uploadUrl_()));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PickedFile& file = files[i];
        const MediaKind kind = platform_file::mediaType(file);
        MessengerDialogMedia media;
        // The last segment of the upload address becomes the media id: "files/ab12" gives "ab12".
        media.id = out.uploadUrls[i].section(QLatin1Char('/'), -1).toStdString();
        media.fileName = file.name.toStdString();
        media.fileType = platform_file::mediaTypeName(kind);
        // The text after the last dot, case kept: "photo.JPG" gives "JPG". A name without a dot is
        // taken whole.
        media.mimeType = {kind, file.name.section(QLatin1Char('.'), -1).toStdString()};
        media.size = file.size;
        media.status = 1;
        MessengerDialogChatMessage message = MessengerDialogChatMessage::template_();
        message.media = std::vector<MessengerDialogMedia>{std::move(media)};
        // Inserting in front reverses the order: files a, b, c become messages c, b, a.
        out.messages.insert(out.messages.begin(), std::move(message));
    }
    co_return out;
}

void ChatAttachments::download(const MessengerDialogMedia& media)
{
    if (!cancelling_.contains(media.id))
        media_.startManualDownload(dialogId_, media);
}

Task<void> ChatAttachments::cancel(MessengerDialogMedia media)
{
    // The id goes in before the first wait, so a second call during the cancellation ends here.
    if (!cancelling_.insert(media.id).second)
        co_return;
    try {
        co_await media_.cancelDownload(dialogId_, media);
    } catch (const Cancelled&) {
        // Stopping this task is no download failure, so it is passed on and not logged.
        throw;
    } catch (...) {
        log.e("MessengerDialogChatBloc", "cancelDownload", std::current_exception());
    }
    // Also reached after a logged failure, so the agent can try again.
    cancelling_.erase(media.id);
}

ChatAttachments::Tap ChatAttachments::tap(const ChatMessage* item, int index)
{
    Tap out;
    if (!item || !item->medias)
        return out;
    const auto& medias = *item->medias;
    if (index < 0 || std::size_t(index) >= medias.size())
        return out;
    const ChatMedia& tile = medias[std::size_t(index)];
    const QVariant record = tile.customProperties.value(QStringLiteral("media"));
    const bool hasRecord = record.canConvert<MessengerDialogMedia>();
    if (hasRecord)
        out.media = record.value<MessengerDialogMedia>();
    // A running download is checked first, since its tile is downloadable too and would otherwise
    // start a second download. Without a media record the tap does nothing.
    if (tile.isRunning && tile.isDownloadable) {
        if (hasRecord)
            out.kind = Tap::Kind::CancelDownload;
        return out;
    }
    if (tile.errorMarker || tile.isProcessing)
        return out;
    if (tile.isDownloadable) {
        if (hasRecord)
            out.kind = Tap::Kind::Download;
        return out;
    }
    // What remains is opened only if it has a local path and is no animated sticker.
    if (!tile.localPath || tile.localPath->isEmpty() || tile.isAnimatedSticker)
        return out;
    // A GIF drawn from its link has no file on this machine to open.
    if (!QDir::isAbsolutePath(*tile.localPath) && !tile.localPath->startsWith(QLatin1String("file:")))
        return out;
    out.kind = Tap::Kind::Open;
    out.path = *tile.localPath;
    out.name = tile.fileName;
    return out;
}

} // namespace tvy
