#pragma once

// What travels through the media repository: the live state of one media
// item as the chat shows it, its failure kinds, the service's status of an
// item, and the attachment sources of the chat.

#include "models/messenger/media/media_rows.h"
#include "models/messenger/media/transfer_status.h"
#include "models/messenger/messenger_integrations.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tvy {

enum class MediaErrorType { unknown, canceled, tooBigFile, unsupportedFileExtension, expiredUrl };

namespace media_error_type {
// The failure text of the media service: "Uploaded file is too big" and so
// on; unknown for any other text.
MediaErrorType fromMessage(std::string_view text);
// "MediaErrorType.tooBigFile".
std::string toString(MediaErrorType type);
} // namespace media_error_type

// The status of a media item at the messenger service.
enum class MediaStatus { processing, success, error, cancelled };

namespace media_status {
// 0 processing, 1 success, -3 cancelled, anything else error.
MediaStatus fromCode(std::int64_t code);
std::string toString(MediaStatus status); // "MediaStatus.success"
} // namespace media_status

// The attachment sources of the chat, in this order.
enum class AttachmentsType { gallery, files, templates };

namespace attachments_type {
QString label(AttachmentsType type); // translated: "Gallery", "file", "Templates"
std::string toString(AttachmentsType type);
} // namespace attachments_type

class MediaStreamValue;
// States are shared and never changed: a change makes a new state, so two
// states are the same only when they are the same object.
using MediaState = std::shared_ptr<const MediaStreamValue>;

class MediaStreamValue {
public:
    MediaStreamValue(MessengerMediaWithFiles entity, std::optional<TaskStatus> taskStatus,
                     std::optional<double> progress, std::optional<MediaErrorType> errorType);
    MediaStreamValue(const MediaStreamValue&) = delete;
    MediaStreamValue& operator=(const MediaStreamValue&) = delete;

    static MediaState make(MessengerMediaWithFiles entity, std::optional<TaskStatus> taskStatus = std::nullopt,
                           std::optional<double> progress = std::nullopt,
                           std::optional<MediaErrorType> errorType = std::nullopt);

    // A new state: each given value replaces its field, a missing one keeps
    // it (so no field can be cleared); the entity is kept.
    MediaState copyWith(std::optional<TaskStatus> taskStatus = std::nullopt,
                        std::optional<double> progress = std::nullopt,
                        std::optional<MediaErrorType> errorType = std::nullopt) const;

    const MessengerMediaWithFiles& entity() const { return entity_; }
    const std::optional<TaskStatus>& taskStatus() const { return taskStatus_; }
    const std::optional<double>& progress() const { return progress_; }
    const std::optional<MediaErrorType>& errorType() const { return errorType_; }

    // The local path to show: the file row's path when a file exists there,
    // else the thumbnail row's path, else none. The file system is looked at
    // once per state: a new state looks again.
    std::optional<QString> url() const;
    // The kind named by the media row's type; file for an unknown type.
    MediaKind type() const;

private:
    MessengerMediaWithFiles entity_;
    std::optional<TaskStatus> taskStatus_;
    std::optional<double> progress_;
    std::optional<MediaErrorType> errorType_;
    mutable std::optional<std::optional<QString>> url_;
};

} // namespace tvy
