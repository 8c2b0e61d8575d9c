#include "data_providers/media_data_providers/base_media_data_provider.h"
#include "data_providers/media_data_providers/media_files.h"

#include "support/event_loop.h"
#include "support/fake_platform/fake_platform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tvy {
namespace {

using test::await;
using namespace std::chrono_literals;

// Every file below `root`, relative to it.
QStringList filesUnder(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

class HostileNamesTest : public ::testing::Test {
protected:
    HostileNamesTest()
        : transfers(MediaTransferManager::Options{1ms, 100ms}), db(root.path() + "/media.sqlite"),
          engine(BaseMediaDataProvider::Deps{transfers, db, [this] { return fake.restUrl("/storage"); },
                                             [this] { return fake.restUrl("/media"); },
                                             MediaFolders{[this] { return root.path() + "/tmp"; },
                                                          [this] { return std::optional(root.path() + "/Downloads"); }}})
    {
        fake.listen();
        fake.routePrefix("GET", "/storage/file/", [](const test::FakePlatform::Request&) {
            test::FakePlatform::Reply r;
            r.body = "bytes";
            return r;
        });
        // Bait beside the folders: nothing may reach or remove them.
        QDir().mkpath(root.path() + "/tmp/x");
        QFile(root.path() + "/tmp/x/keep").open(QIODevice::WriteOnly);
        QFile(root.path() + "/.bashrc").open(QIODevice::WriteOnly);
    }

    QTemporaryDir root;
    test::FakePlatform fake;
    MediaTransferManager transfers;
    MediaDatabase db;
    DesktopMediaDataProvider engine;
};

TEST_F(HostileNamesTest, NamesFromOutsideNeverLeaveTheirFolder)
{
    const QString bidi = QString::fromUtf8("\u202Egnp.exe");
    const QString longName = QString(300, u'n') + ".png";
    struct Row {
        QString given, saved;
    };
    const Row rows[] = {
        {"../../.bashrc", "bashrc"}, {"a/b.png", "ab.png"},     {"..", "file"},
        {"", "file"},                {bidi, "gnp.exe"},         {"a\\..\\b.txt", "a.b.txt"},
        {"x\n\r\t.png", "x.png"},    {" .hidden ", "hidden"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(media_files::sanitizedName(row.given), row.saved) << row.given.toStdString();
    const QString cut = media_files::sanitizedName(longName);
    EXPECT_LE(cut.toUtf8().size(), media_files::kMaxNameBytes);
    EXPECT_TRUE(cut.endsWith(".png"));

    // Through the engine: copies and downloads land in their folder only.
    await(db.insertMedia(MessengerMediaCompanion::insert("m-1", "k-1", "d-1", "file")));
    for (const Row& row : rows) {
        await(engine.copyVirtualFileToAppMemory("x", "d-1", row.given));
        MessengerDialogMedia media;
        media.id = "m/../../x";
        media.fileName = row.given.toStdString();
        await(engine.downloadFile("d-1", media, "msg", 1));
        await(engine.downloadFile("d-1", media, "msg", 1, root.path() + "/Downloads/Telvoy"));
    }
    MessengerDialogMedia media;
    media.id = "m-long";
    media.fileName = longName.toStdString();
    await(engine.downloadFile("d-1", media, "msg", 1));
    for (const QString& f : filesUnder(root.path())) {
        const bool inside = f.startsWith("tmp/media/d-1/") || f.startsWith("Downloads/Telvoy/") ||
                            f == "media.sqlite" || f.startsWith("media.sqlite-") || f == "tmp/x/keep" || f == ".bashrc";
        EXPECT_TRUE(inside) << f.toStdString();
        EXPECT_FALSE(QFileInfo(root.path() + "/" + f).isExecutable()) << f.toStdString();
    }
    EXPECT_EQ(QFileInfo(root.path() + "/.bashrc").size(), 0);
    EXPECT_EQ(fake.requests().size(), 2 * std::size(rows) + 1);
}

TEST_F(HostileNamesTest, DialogIdsOfAnotherFormNameNoFolder)
{
    for (const char* id : {"../x", "a/b", "..", "", ".", "d-1/../../x", "x\n"}) {
        EXPECT_FALSE(media_files::isValidDialogId(id)) << id;
        EXPECT_THROW(await(engine.copyVirtualFileToAppMemory("x", id, "a.txt")), std::exception) << id;
        EXPECT_THROW(engine.dialogFolder(id), std::invalid_argument) << id;
        await(engine.deleteDialogMedia(id)); // removes no folder
    }
    EXPECT_TRUE(media_files::isValidDialogId("d-1_A9"));
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/tmp/x/keep"));

    // A dialog folder that is a link elsewhere is not followed by the delete.
    media_files::ensurePrivateFolder(root.path() + "/tmp/media");
    ASSERT_TRUE(QFile::link(root.path() + "/tmp/x", root.path() + "/tmp/media/d-2"));
    EXPECT_THROW(media_files::removeFolderInside(root.path() + "/tmp/media/d-2", root.path() + "/tmp/media"),
                 FileSystemError);
    EXPECT_THROW(await(engine.deleteDialogMedia("d-2")), FileSystemError);
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/tmp/x/keep"));

    // The cache folder itself, when a link, is not removed through.
    ASSERT_TRUE(QFile::remove(root.path() + "/tmp/media/d-2"));
    ASSERT_TRUE(QDir(root.path() + "/tmp/media").removeRecursively());
    ASSERT_TRUE(QFile::link(root.path() + "/tmp/x", root.path() + "/tmp/media"));
    EXPECT_THROW(await(engine.deleteCachedMedia()), FileSystemError);
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/tmp/x/keep"));
}

} // namespace
} // namespace tvy
