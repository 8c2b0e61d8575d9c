// What a drop on a chat gives: local files where they lie, image data as
// files named by the drop's time and the item's position, nothing for a
// missing file, a remote address or plain text.
#include "ui/chat/dropped_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tvy::ui {
namespace {

constexpr std::int64_t kNow = 1765800000123;

QString write(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

DropItem file(const QString& path)
{
    return DropItem{QUrl::fromLocalFile(path), {}};
}

DropItem data(std::vector<std::pair<QString, QByteArray>> offered)
{
    return DropItem{std::nullopt, std::move(offered)};
}

TEST(DroppedFilesTest, ItemsBecomeLocalFiles)
{
    QTemporaryDir home;
    QTemporaryDir drops;
    const QDir dir(home.path());
    const QString a = write(dir, "a.pdf", "%PDF-1.4");
    const QString b = write(dir, "b.png", "\x89PNG");
    const QString gone = dir.filePath("gone.txt");
    const QByteArray png = "\x89PNG\r\n\x1a\n-one";
    const QByteArray png2 = "\x89PNG\r\n\x1a\n-two";
    const QByteArray jpeg = "\xFF\xD8\xFF-jpeg";
    const QByteArray gif = "GIF89a-gif";
    const auto at = [&](const QString& name) { return QUrl::fromLocalFile(QDir(drops.path()).filePath(name)); };

    struct Row {
        const char* name;
        std::vector<DropItem> items;
        QList<QUrl> files;
    } rows[] = {
        {"three files, one missing: the two others", {file(a), file(gone), file(b)},
         {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}},
        {"two images offered as PNG only: same time, positions 0 and 1",
         {data({{"image/png", png}}), data({{"image/png", png2}})},
         {at("dropped_image_1765800000123_0.png"), at("dropped_image_1765800000123_1.png")}},
        {"PNG is taken before JPEG and GIF", {data({{"image/gif", gif}, {"image/jpeg", jpeg}, {"image/png", png}})},
         {at("dropped_image_1765800000123_0.png")}},
        {"JPEG before GIF", {data({{"image/gif", gif}, {"image/jpeg", jpeg}})},
         {at("dropped_image_1765800000123_0.jpeg")}},
        {"GIF alone", {data({{"image/gif", gif}})}, {at("dropped_image_1765800000123_0.gif")}},
        {"the position counts items that gave nothing", {file(gone), data({{"image/gif", gif}})},
         {at("dropped_image_1765800000123_1.gif")}},
        {"plain text only", {data({{"text/plain", "hello"}})}, {}},
        {"empty image data", {data({{"image/png", QByteArray()}})}, {}},
        {"a remote address", {DropItem{QUrl("https://example.com/x.png"), {}}}, {}},
        {"a folder", {file(home.path())}, {}},
        {"nothing", {}, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DroppedFiles::convert(row.items, kNow, drops.path()), row.files) << row.name;
    }
    // The written image holds the dropped bytes.
    QFile first(at("dropped_image_1765800000123_0.png").toLocalFile());
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), png);
}

TEST(DroppedFilesTest, ReadTakesLocalAddressesElseTheImage)
{
    QTemporaryDir home;
    QTemporaryDir drops;
    const QString a = write(QDir(home.path()), "a.txt", "a");
    DroppedFiles reader;
    reader.setFolder(drops.path());
    const QByteArray png = "\x89PNG-data";

    // A browser offers the remote address and the picture's bytes: the
    // bytes count, the address is not fetched.
    const QList<QUrl> fromBrowser = reader.read({QUrl("https://example.com/cat.png")}, png, {}, {});
    ASSERT_EQ(fromBrowser.size(), 1);
    EXPECT_TRUE(QFileInfo(fromBrowser[0].toLocalFile()).fileName().startsWith("dropped_image_"));
    EXPECT_TRUE(fromBrowser[0].toLocalFile().endsWith("_0.png"));
    // Files of this machine win over the image data that comes with them.
    EXPECT_EQ(reader.read({QUrl::fromLocalFile(a)}, png, {}, {}), QList<QUrl>{QUrl::fromLocalFile(a)});
    // Remote addresses alone give nothing.
    EXPECT_TRUE(reader.read({QUrl("https://example.com/a.pdf"), QUrl("ftp://h/b")}, {}, {}, {}).isEmpty());

    struct Row {
        QStringList formats;
        bool offers;
    } rows[] = {
        {{"text/uri-list"}, true},  {{"image/png"}, true},  {{"image/jpeg"}, true}, {{"image/gif"}, true},
        {{"text/plain"}, true},     {{"text/html"}, false}, {{"image/bmp"}, false}, {{}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DroppedFiles::offersFiles(row.formats), row.offers) << row.formats.join(',').toStdString();
}

} // namespace
} // namespace tvy::ui
