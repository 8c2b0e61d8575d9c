// Animated stickers: a gzip file unpacks within its limit, anything else does
// not; a sticker file becomes an animation for the view or an error.
#include "ui/chat/sticker_source.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <zlib.h>

namespace tvy {
namespace {

QByteArray gzip(const QByteArray& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TEST(StickerSourceTest, UnpacksGzipWithinItsLimit)
{
    const QByteArray text = QByteArray("{\"w\":512,\"h\":512}").repeated(100);
    const QByteArray packed = gzip(text);
    // A small file that unpacks to far more than the limit.
    const QByteArray bomb = gzip(QByteArray(4 * 1024 * 1024, ' '));
    struct Row {
        const char* name;
        QByteArray packed;
        qsizetype limit;
        std::optional<QByteArray> unpacked;
    } rows[] = {
        {"gzip", packed, 1 << 20, text},
        {"exactly the limit", packed, text.size(), text},
        {"one byte over the limit", packed, text.size() - 1, std::nullopt},
        {"a bomb", bomb, 1 << 20, std::nullopt},
        {"cut short", packed.left(packed.size() / 2), 1 << 20, std::nullopt},
        {"plain JSON", text, 1 << 20, std::nullopt},
        {"empty", QByteArray(), 1 << 20, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StickerSource::gunzip(row.packed, row.limit), row.unpacked) << row.name;
    EXPECT_LT(bomb.size(), 16 * 1024);
}

TEST(StickerSourceTest, AFileBecomesAnAnimationOrAnError)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QByteArray animation = R"({"v":"5.5.2","fr":30,"ip":0,"op":60,"w":160,"h":120,"layers":[]})";
    struct Row {
        const char* name;
        QUrl file;
        StickerSource::Status status;
        QSize size;
    } rows[] = {
        {"an animation", write("ok.tgs", gzip(animation)), StickerSource::Status::Ready, {160, 120}},
        {"no size", write("nosize.tgs", gzip(R"({"v":"5.5.2","layers":[]})")), StickerSource::Status::Error, {}},
        {"not JSON", write("text.tgs", gzip("hello")), StickerSource::Status::Error, {}},
        {"not gzip", write("plain.tgs", animation), StickerSource::Status::Error, {}},
        {"missing", QUrl::fromLocalFile(dir.filePath("gone.tgs")), StickerSource::Status::Error, {}},
        {"not a local file", QUrl("https://example.com/a.tgs"), StickerSource::Status::Error, {}},
    };
    for (const Row& row : rows) {
        StickerSource source;
        source.setFile(row.file);
        EXPECT_TRUE(test::spinUntil([&] { return source.status() != StickerSource::Status::Loading; })) << row.name;
        EXPECT_EQ(source.status(), row.status) << row.name;
        EXPECT_EQ(source.size(), row.size) << row.name;
        if (row.status == StickerSource::Status::Ready) {
            const QString url = source.animation().toString();
            ASSERT_TRUE(url.startsWith("data:application/json;base64,")) << row.name;
            EXPECT_EQ(QByteArray::fromBase64(url.mid(url.indexOf(',') + 1).toLatin1()), animation);
        }
    }

    // A file replaced while the first one is still unpacking: only the last
    // one's answer counts.
    StickerSource source;
    source.setFile(rows[0].file);
    source.setFile(rows[3].file);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(source.status(), StickerSource::Status::Error);
}

} // namespace
} // namespace tvy
