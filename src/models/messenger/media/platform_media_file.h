#pragma once

// A file the agent picked to send, and the upload of one such file.

#include "models/messenger/messenger_integrations.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tvy {

// The file picker's record of a chosen file.
struct PickedFile {
    std::optional<QString> path;
    QString name;
    std::int64_t size = 0; // bytes
    std::optional<QByteArray> bytes;

    // A file chosen in the image picker: all its bytes read, their count as
    // the size. Throws std::runtime_error when the file cannot be read.
    static PickedFile fromImagePicker(const QString& path);

    bool operator==(const PickedFile&) const = default;
};

// One file to upload: the upload address the messenger service gave (its
// last path segment is the media id), and the local copy in the dialog folder.
struct PlatformMediaFile {
    QString url;
    QString path;
    PickedFile file;
    bool operator==(const PlatformMediaFile&) const = default;
};

namespace platform_file {

// The lower-cased text after the last "." of the name; the whole name
// lower-cased when it has no ".".
QString extension(const PickedFile& file);
// image, audio, video or file (never text), by the extension.
MediaKind mediaType(const PickedFile& file);
// The kind's name as the media database stores it: "image", "audio", "video", "file".
const char* mediaTypeName(MediaKind kind);
// An image that can be drawn as a picture (not svg, ico, psd or tiff).
bool isRenderImage(const PickedFile& file);
// The glyph of the icon font that stands for the file's kind.
char16_t iconGlyph(const PickedFile& file);

} // namespace platform_file

} // namespace tvy
