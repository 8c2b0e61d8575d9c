/*
 * Holds the state of one media item as a value that never changes, and translates service texts,
 * status codes and enum values into one another. make() wraps a state in a shared pointer to
 * const, and copyWith() goes through make() too, so each change gives a new object with an empty
 * path cache. url() and type() derive what the chat shows from the database rows kept in the
 * state.
 */
#include "models/messenger/media/media_stream_value.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tvy {

namespace media_error_type {

MediaErrorType fromMessage(std::string_view text)
{
    // The comparison is exact: another letter case or a trailing space gives unknown.
    if (text == "Uploaded file is too big")
        return MediaErrorType::tooBigFile;
    if (text == "Unsupported media extension error")
        return MediaErrorType::unsupportedFileExtension;
    if (text == "Media already loaded or timed out")
        return MediaErrorType::expiredUrl;
    return MediaErrorType::unknown;
}

std::string toString(MediaErrorType type)
{
    // Indexed by the enumerator's value, so the order must follow the declaration of
    // MediaErrorType.
    static const char* names[] = {"unknown", "canceled", "tooBigFile", "unsupportedFileExtension", "expiredUrl"};
    return std::string("MediaErrorType.") + names[int(type)];
}

} // namespace media_error_type

namespace media_status {

MediaStatus fromCode(std::int64_t code)
{
    switch (code) {
    case 0: return MediaStatus::processing;
    case 1: return MediaStatus::success;
    case -3: return MediaStatus::cancelled;
    default: return MediaStatus::error;
    }
}

std::string toString(MediaStatus status)
{
    // The order is that of the enum, not of the service codes: code -3 becomes cancelled, which is
    // index 3 here.
    static const char* names[] = {"processing", "success", "error", "cancelled"};
    return std::string("MediaStatus.") + names[int(status)];
}

} // namespace media_status

namespace attachments_type {

QString label(AttachmentsType type)
{
    switch (type) {
    case AttachmentsType::gallery: return QCoreApplication::translate("AttachmentsType", "Gallery");
    case AttachmentsType::files: return QCoreApplication::translate("AttachmentsType", "file");
    case AttachmentsType::templates: return QCoreApplication::translate("AttachmentsType", "Templates");
    }
    return {};
}

std::string toString(AttachmentsType type)
{
    static const char* names[] = {"gallery", "files", "templates"};
    return std::string("AttachmentsType.") + names[int(type)];
}

} // namespace attachments_type

MediaStreamValue::MediaStreamValue(MessengerMediaWithFiles entity, std::optional<TaskStatus> taskStatus,
                                   std::optional<double> progress, std::optional<MediaErrorType> errorType)
    : entity_(std::move(entity)), taskStatus_(taskStatus), progress_(progress), errorType_(errorType)
{
}

MediaState MediaStreamValue::make(MessengerMediaWithFiles entity, std::optional<TaskStatus> taskStatus,
                                  std::optional<double> progress, std::optional<MediaErrorType> errorType)
{
    return std::make_shared<const MediaStreamValue>(std::move(entity), taskStatus, progress, errorType);
}

MediaState MediaStreamValue::copyWith(std::optional<TaskStatus> taskStatus, std::optional<double> progress,
                                      std::optional<MediaErrorType> errorType) const
{
    // Presence decides, not the value: a progress of 0.0 replaces the old one, nullopt keeps it.
    return make(entity_, taskStatus ? taskStatus : taskStatus_, progress ? progress : progress_,
                errorType ? errorType : errorType_);
}

std::optional<QString> MediaStreamValue::url() const
{
    // The outer optional tells whether the lookup has run, the inner one holds its answer, so "no
    // path" is remembered as well.
    if (!url_) {
        std::optional<QString> found;
        if (entity_.file && entity_.file->filePath) {
            const QString path = QString::fromStdString(*entity_.file->filePath);
            if (QFileInfo(path).isFile())
                found = path;
        }
        // Only the file row's path is checked on disk; the thumbnail's path is taken as stored.
        if (!found && entity_.thumbnail && entity_.thumbnail->filePath)
            found = QString::fromStdString(*entity_.thumbnail->filePath);
        url_ = found;
    }
    return *url_;
}

MediaKind MediaStreamValue::type() const
{
    const std::string& t = entity_.media.type;
    if (t == "image")
        return MediaKind::image;
    if (t == "video")
        return MediaKind::video;
    if (t == "audio")
        return MediaKind::audio;
    if (t == "text")
        return MediaKind::text;
    return MediaKind::file;
}

} // namespace tvy
