/*
 * Builds the record of a picked image and sorts picked files into kinds by the extension of their
 * name alone, without looking at the bytes. extension() feeds mediaType(), which in turn drives
 * isRenderImage() and iconGlyph(), so a change to the extension tables reaches both.
 */
#include "models/messenger/media/platform_media_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tvy {

PickedFile PickedFile::fromImagePicker(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + f.errorString().toStdString());
    PickedFile p;
    p.bytes = f.readAll();
    p.path = path;
    p.name = QFileInfo(path).fileName();
    // Counted from the bytes just read, not asked of the file system, so size and bytes agree.
    p.size = p.bytes->size();
    return p;
}

namespace platform_file {

namespace {
// The widest extension table of the channels.
constexpr std::array<const char*, 10> kImage = {"jpg", "jpeg", "png", "gif", "ico", "svg", "psd", "tiff", "webp", "heic"};
constexpr std::array<const char*, 10> kAudio = {"aac", "ac3", "mp3", "oga", "ogg", "wav", "flac", "wma", "m4a", "aiff"};
constexpr std::array<const char*, 8> kVideo = {"avi", "mpg", "mpeg", "mp4", "3gp", "mov", "mkv", "m4v"};

template <std::size_t N>
bool in(const std::array<const char*, N>& set, const QString& ext)
{
    // An exact comparison: table entries must be lower case, as extension() returns them.
    return std::any_of(set.begin(), set.end(), [&](const char* e) { return ext == QLatin1String(e); });
}
} // namespace

QString extension(const PickedFile& file)
{
    const qsizetype dot = file.name.lastIndexOf(u'.');
    // "Photo.JPG" gives "jpg", "a.tar.gz" gives "gz" and "name." gives an empty text, which
    // matches no table. A file named just "png" counts as an image.
    return (dot < 0 ? file.name : file.name.mid(dot + 1)).toLower();
}

MediaKind mediaType(const PickedFile& file)
{
    const QString ext = extension(file);
    if (in(kImage, ext))
        return MediaKind::image;
    if (in(kAudio, ext))
        return MediaKind::audio;
    if (in(kVideo, ext))
        return MediaKind::video;
    return MediaKind::file;
}

const char* mediaTypeName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::image: return "image";
    case MediaKind::audio: return "audio";
    case MediaKind::video: return "video";
    case MediaKind::text: return "text";
    case MediaKind::file: return "file";
    }
    return "file";
}

bool isRenderImage(const PickedFile& file)
{
    if (mediaType(file) != MediaKind::image)
        return false;
    // These four stay in kImage, so mediaType() still calls them images; only drawing them is
    // ruled out here.
    const QString ext = extension(file);
    return ext != u"svg" && ext != u"ico" && ext != u"psd" && ext != u"tiff";
}

char16_t iconGlyph(const PickedFile& file)
{
    switch (mediaType(file)) {
    case MediaKind::image: return 0xE805;
    case MediaKind::audio: return 0xE801;
    case MediaKind::video: return 0xE807;
    default: return 0xE811;
    }
}

} // namespace platform_file

} // namespace tvy
