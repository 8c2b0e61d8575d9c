#pragma once

// The rows of the media database: one record per table with every column,
// the change records that say which columns an insert or update writes, and
// the joined row of a media item with its file and thumbnail.
//
// Dates are stored as whole seconds since 1970 and read back as local times.

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tvy {

struct MessengerMediaData {
    std::int64_t id = 0;
    std::string mediaId;
    std::string userId;
    std::string dialogId;
    std::optional<std::string> messageId;
    std::string type;
    std::optional<std::string> downloadStatus;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const MessengerMediaData&) const = default;
    std::size_t hash() const;
    // "MessengerMediaData(id: 1, mediaId: m-1, ..., updatedAt: null)".
    std::string toString() const;
    nlohmann::ordered_json toJson() const;
};

// The columns shared by the file and the thumbnail tables.
struct MediaFileColumns {
    std::int64_t id = 0;
    std::int64_t messengerMediaId = 0;
    std::string name;
    std::optional<std::string> filePath;
    std::string taskId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const MediaFileColumns&) const = default;
    std::size_t hash() const;
    nlohmann::ordered_json toJson() const;

protected:
    std::string toString(const char* recordName) const;
};

struct MediaFileData : MediaFileColumns {
    bool operator==(const MediaFileData&) const = default;
    std::string toString() const { return MediaFileColumns::toString("MediaFileData"); }
};

struct MediaThumbnailData : MediaFileColumns {
    bool operator==(const MediaThumbnailData&) const = default;
    std::string toString() const { return MediaFileColumns::toString("MediaThumbnailData"); }
};

struct MessengerMediaWithFiles {
    MessengerMediaData media;
    std::optional<MediaFileData> file;
    std::optional<MediaThumbnailData> thumbnail;
    bool operator==(const MessengerMediaWithFiles&) const = default;
};

// Change records: each column is absent (nullopt) or present with a value;
// a nullable column's present value may itself be none. An insert writes the
// present columns; an update writes only those.
struct MessengerMediaCompanion {
    std::optional<std::int64_t> id;
    std::optional<std::string> mediaId;
    std::optional<std::string> userId;
    std::optional<std::string> dialogId;
    std::optional<std::optional<std::string>> messageId;
    std::optional<std::string> type;
    std::optional<std::optional<std::string>> downloadStatus;
    std::optional<std::optional<QDateTime>> createdAt;
    std::optional<std::optional<QDateTime>> updatedAt;

    // The insert form: the four required columns, three optional ones.
    static MessengerMediaCompanion insert(std::string mediaId, std::string userId, std::string dialogId,
                                          std::string type,
                                          std::optional<std::optional<std::string>> messageId = std::nullopt,
                                          std::optional<std::optional<std::string>> downloadStatus = std::nullopt,
                                          std::optional<std::optional<QDateTime>> createdAt = std::nullopt);
};

struct MediaFileCompanion {
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> messengerMediaId;
    std::optional<std::string> name;
    std::optional<std::optional<std::string>> filePath;
    std::optional<std::string> taskId;
    std::optional<std::optional<QDateTime>> createdAt;
    std::optional<std::optional<QDateTime>> updatedAt;

    static MediaFileCompanion insert(std::int64_t messengerMediaId, std::string name, std::string taskId,
                                     std::optional<std::optional<std::string>> filePath = std::nullopt,
                                     std::optional<std::optional<QDateTime>> createdAt = std::nullopt);
};

} // namespace tvy

template <>
struct std::hash<tvy::MessengerMediaData> {
    std::size_t operator()(const tvy::MessengerMediaData& r) const { return r.hash(); }
};
template <>
struct std::hash<tvy::MediaFileData> {
    std::size_t operator()(const tvy::MediaFileData& r) const { return r.hash(); }
};
template <>
struct std::hash<tvy::MediaThumbnailData> {
    std::size_t operator()(const tvy::MediaThumbnailData& r) const { return r.hash() ^ 0x5bd1e995u; }
};
