/*
 * Checks how raw media data becomes typed values: service status codes, failure texts, picked file
 * names and stream states. The first two tests compare tables of inputs with expected results and
 * touch the disk only for the image picker. The last test follows one media item through
 * successive states. Its steps depend on their order, because a file is created between two url()
 * calls to show which state notices it.
 */
#include "models/messenger/media/media_stream_value.h"
#include "models/messenger/media/platform_media_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tvy {
namespace {

TEST(MediaValues, ServiceStatusesAndFailureTexts)
{
    // Only 0, 1 and -3 have statuses of their own here. The rows 2 and -2 lie just outside the
    // known codes and must give error, as -1 does.
    const std::pair<std::int64_t, MediaStatus> codes[] = {{0, MediaStatus::processing}, {1, MediaStatus::success},
                                                          {-3, MediaStatus::cancelled}, {-1, MediaStatus::error},
                                                          {2, MediaStatus::error},      {-2, MediaStatus::error}};
    for (const auto& [code, status] : codes)
        EXPECT_EQ(media_status::fromCode(code), status) << code;
    EXPECT_EQ(media_status::toString(MediaStatus::cancelled), "MediaStatus.cancelled");

    // The whole text has to match, case included: the fourth row differs from the first only in
    // its initial letter and already becomes unknown.
    const std::pair<const char*, MediaErrorType> texts[] = {
        {"Uploaded file is too big", MediaErrorType::tooBigFile},
        {"Unsupported media extension error", MediaErrorType::unsupportedFileExtension},
        {"Media already loaded or timed out", MediaErrorType::expiredUrl},
        {"uploaded file is too big", MediaErrorType::unknown},
        {"", MediaErrorType::unknown}};
    for (const auto& [text, type] : texts)
        EXPECT_EQ(media_error_type::fromMessage(text), type) << text;
    EXPECT_EQ(media_error_type::toString(MediaErrorType::tooBigFile), "MediaErrorType.tooBigFile");
    EXPECT_EQ(attachments_type::toString(AttachmentsType::files), "AttachmentsType.files");
    EXPECT_EQ(attachments_type::label(AttachmentsType::gallery), "Gallery");
}

TEST(MediaValues, PickedFileKindsByLowerCaseExtension)
{
    struct Row {
        const char* name;
        MediaKind kind;
        bool drawn;
        char16_t glyph;
        const char* stored;
    };
    // The kind follows the last extension in lower case, so "Photo.JPG" is an image and
    // "archive.tar.gz" is judged by "gz". An svg keeps the image kind and glyph but is not drawn,
    // which is why drawn is a column separate from kind.
    const Row rows[] = {
        {"Photo.JPG", MediaKind::image, true, 0xE805, "image"},  {"logo.svg", MediaKind::image, false, 0xE805, "image"},
        {"song.MP3", MediaKind::audio, false, 0xE801, "audio"},  {"clip.mkv", MediaKind::video, false, 0xE807, "video"},
        {"README", MediaKind::file, false, 0xE811, "file"},      {"claim.pdf", MediaKind::file, false, 0xE811, "file"},
        {"archive.tar.gz", MediaKind::file, false, 0xE811, "file"},
    };
    for (const Row& r : rows) {
        const PickedFile f{std::nullopt, r.name, 1, std::nullopt};
        EXPECT_EQ(platform_file::mediaType(f), r.kind) << r.name;
        EXPECT_EQ(platform_file::isRenderImage(f), r.drawn) << r.name;
        EXPECT_EQ(platform_file::iconGlyph(f), r.glyph) << r.name;
        EXPECT_STREQ(platform_file::mediaTypeName(r.kind), r.stored) << r.name;
    }
    // Without a dot the whole name comes back in lower case, not an empty text. "readme" matches
    // no known kind, so the README row above ends as file.
    EXPECT_EQ(platform_file::extension(PickedFile{std::nullopt, "README", 0, std::nullopt}), "readme");

    QTemporaryDir dir;
    QFile out(dir.path() + "/p.png");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("12345");
    // Closing flushes the five bytes to disk; the picker reads the file by path and could
    // otherwise see it empty.
    out.close();
    const PickedFile picked = PickedFile::fromImagePicker(dir.path() + "/p.png");
    EXPECT_EQ(picked.name, "p.png");
    EXPECT_EQ(picked.size, 5);
    EXPECT_EQ(picked.bytes, QByteArray("12345"));
    EXPECT_THROW(PickedFile::fromImagePicker(dir.path() + "/none.png"), std::runtime_error);
}

TEST(MediaValues, StateUrlTypeAndCopies)
{
    QTemporaryDir dir;
    MessengerMediaWithFiles e;
    e.media.type = "sticker";
    MediaFileData file;
    // This path is deliberately left without a file until later in the test, so url() first has to
    // fall back to the thumbnail path, which it returns although no thumb.png exists either.
    file.filePath = (dir.path() + "/gone.png").toStdString();
    MediaThumbnailData thumb;
    thumb.filePath = (dir.path() + "/thumb.png").toStdString();
    e.file = file;
    e.thumbnail = thumb;
    const MediaState s = MediaStreamValue::make(e, TaskStatus::running, 0.5, MediaErrorType::unknown);
    EXPECT_EQ(s->url(), dir.path() + "/thumb.png"); // the file is gone
    EXPECT_EQ(s->type(), MediaKind::file);
    e.thumbnail.reset();
    EXPECT_EQ(MediaStreamValue::make(e)->url(), std::nullopt);
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(dir.path() + "/gone.png").open(QIODevice::WriteOnly);
    EXPECT_EQ(s->url(), dir.path() + "/thumb.png"); // looked at once per state
    const MediaState copy = s->copyWith();
    EXPECT_NE(copy, s);
    EXPECT_EQ(copy->url(), dir.path() + "/gone.png"); // a new state looks again
    EXPECT_EQ(copy->taskStatus(), TaskStatus::running);
    EXPECT_EQ(copy->progress(), 0.5);
    EXPECT_EQ(copy->errorType(), MediaErrorType::unknown);
    // Arguments left out keep their old values, so the error type survives a change of status and
    // progress.
    const MediaState done = s->copyWith(TaskStatus::complete, 1.0);
    EXPECT_EQ(done->taskStatus(), TaskStatus::complete);
    EXPECT_EQ(done->errorType(), MediaErrorType::unknown);
    const std::pair<const char*, MediaKind> kinds[] = {{"image", MediaKind::image}, {"video", MediaKind::video},
                                                       {"audio", MediaKind::audio}, {"text", MediaKind::text},
                                                       {"Image", MediaKind::file}};
    for (const auto& [t, kind] : kinds) {
        e.media.type = t;
        EXPECT_EQ(MediaStreamValue::make(e)->type(), kind) << t;
    }
}

} // namespace
} // namespace tvy
