/*
 * Feeds a DesktopMediaDataProvider file names, dialog ids, links and upload addresses that could
 * lead it astray, and judges it by what is then on disk, in the database and among the fake
 * platform's requests. The fixture puts the cache, the downloads and the database below one
 * temporary folder, so a walk of that tree shows what landed beside the folders meant for it.
 * Files planted there as bait must be unchanged afterwards. The helpers for names, ids and
 * addresses are also called directly. The last test gives no cache folder at all and changes the
 * environment instead, to see where the default one lies.
 */
#include "data_providers/media_data_providers/base_media_data_provider.h"
#include "data_providers/media_data_providers/media_files.h"
#include "base/api_exception.h"
#include "base/helpers/uri_helper.h"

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
    // Hidden and system entries are included so that dot files and links without a target are
    // listed too; linked folders are not entered.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted to be comparable.
    out.sort();
    return out;
}

// `engine` keeps to `transfers`, `db` and functions that use `fake` and `root`. It is declared
// after them, so it is built last and destroyed first.
class HostileNamesTest : public ::testing::Test {
protected:
    HostileNamesTest()
        : transfers(MediaTransferManager::Options{1ms, 100ms}), db(root.path() + "/media.sqlite"),
          engine(BaseMediaDataProvider::Deps{transfers, db, [this] { return fake.restUrl("/storage"); },
                                             [this] { return fake.restUrl("/media"); },
                                             MediaFolders{[this] { return root.path() + "/tmp"; },
                                                          [this] { return std::optional(root.path() + "/Downloads"); }}})
    {
        // The engine is built before the fake listens, which is why it gets its addresses as
        // functions that ask for the URL when called.
        fake.listen();
        fake.routePrefix("GET", "/storage/file/", [](const test::FakePlatform::Request&) {
            test::FakePlatform::Reply r;
            r.body = "bytes";
            return r;
        });
        // Bait beside the folders: nothing may reach or remove them.
        QDir().mkpath(root.path() + "/tmp/x");
        QFile(root.path() + "/tmp/x/keep").open(QIODevice::WriteOnly);
        // From Downloads/Telvoy the name "../../.bashrc" leads exactly here. The file is empty, so
        // a write through that path would show in its size.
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
    // U+202E turns the text after it right to left on screen, so "gnp.exe" would be read as
    // "exe.png".
    const QString bidi = QString::fromUtf8("\u202Egnp.exe");
    const QString longName = QString(300, u'n') + ".png";
    struct Row {
        QString given, saved;
    };
    // Separators and control characters are dropped, leading dots and outer spaces go, and dots in
    // a row become one: "a\..\b.txt" loses its backslashes, leaving "a..b.txt", and ends as
    // "a.b.txt". A name with nothing left, such as "..", becomes "file".
    const Row rows[] = {
        {"../../.bashrc", "bashrc"}, {"a/b.png", "ab.png"},     {"..", "file"},
        {"", "file"},                {bidi, "gnp.exe"},         {"a\\..\\b.txt", "a.b.txt"},
        {"x\n\r\t.png", "x.png"},    {" .hidden ", "hidden"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(media_files::sanitizedName(row.given), row.saved) << row.given.toStdString();
    const QString cut = media_files::sanitizedName(longName);
    // The limit counts UTF-8 bytes, not characters. What is cut comes from the stem, so the file
    // keeps its type.
    EXPECT_LE(cut.toUtf8().size(), media_files::kMaxNameBytes);
    EXPECT_TRUE(cut.endsWith(".png"));

    // Through the engine: copies and downloads land in their folder only.
    await(db.insertMedia(MessengerMediaCompanion::insert("m-1", "k-1", "d-1", "file")));
    for (const Row& row : rows) {
        await(engine.copyVirtualFileToAppMemory("x", "d-1", row.given));
        MessengerDialogMedia media;
        // The id is as hostile as the name, so a path built from either one would show up in the
        // walk below.
        media.id = "m/../../x";
        media.fileName = row.given.toStdString();
        await(engine.downloadFile("d-1", media, "msg", 1));
        // The same download twice: without a folder it goes to the dialog's cache, with one it
        // goes to that folder.
        await(engine.downloadFile("d-1", media, "msg", 1, root.path() + "/Downloads/Telvoy"));
    }
    MessengerDialogMedia media;
    media.id = "m-long";
    media.fileName = longName.toStdString();
    await(engine.downloadFile("d-1", media, "msg", 1));
    for (const QString& f : filesUnder(root.path())) {
        // SQLite may keep its journal files beside the database, under the same name with a dash
        // and a suffix.
        const bool inside = f.startsWith("tmp/media/d-1/") || f.startsWith("Downloads/Telvoy/") ||
                            f == "media.sqlite" || f.startsWith("media.sqlite-") || f == "tmp/x/keep" || f == ".bashrc";
        EXPECT_TRUE(inside) << f.toStdString();
        EXPECT_FALSE(QFileInfo(root.path() + "/" + f).isExecutable()) << f.toStdString();
    }
    EXPECT_EQ(QFileInfo(root.path() + "/.bashrc").size(), 0);
    // Two downloads for each of the 8 rows and one for the long name make 17: each was really
    // fetched, none skipped because of its name.
    EXPECT_EQ(fake.requests().size(), 2 * std::size(rows) + 1);
}

TEST_F(HostileNamesTest, DialogIdsOfAnotherFormNameNoFolder)
{
    // Unlike file names, dialog ids are not cleaned but refused as a whole. "x\n" is there because
    // a pattern ending in "$" can match before a final line break.
    for (const char* id : {"../x", "a/b", "..", "", ".", "d-1/../../x", "x\n"}) {
        EXPECT_FALSE(media_files::isValidDialogId(id)) << id;
        EXPECT_THROW(await(engine.copyVirtualFileToAppMemory("x", id, "a.txt")), std::exception) << id;
        EXPECT_THROW(engine.dialogFolder(id), std::invalid_argument) << id;
        // Deleting differs from the two calls above: an invalid id ends quietly instead of
        // throwing.
        await(engine.deleteDialogMedia(id)); // removes no folder
    }
    EXPECT_TRUE(media_files::isValidDialogId("d-1_A9"));
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/tmp/x/keep"));

    // A dialog folder that is a link elsewhere is not followed by the delete.
    media_files::ensurePrivateFolder(root.path() + "/tmp/media");
    // "d-2" is a valid id, so here only the check for a link keeps the delete from emptying tmp/x.
    ASSERT_TRUE(QFile::link(root.path() + "/tmp/x", root.path() + "/tmp/media/d-2"));
    EXPECT_THROW(media_files::removeFolderInside(root.path() + "/tmp/media/d-2", root.path() + "/tmp/media"),
                 FileSystemError);
    EXPECT_THROW(await(engine.deleteDialogMedia("d-2")), FileSystemError);
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/tmp/x/keep"));

    // The cache folder itself, when a link, is not removed through.
    ASSERT_TRUE(QFile::remove(root.path() + "/tmp/media/d-2"));
    // The real folder has to go before a link can take its name.
    ASSERT_TRUE(QDir(root.path() + "/tmp/media").removeRecursively());
    ASSERT_TRUE(QFile::link(root.path() + "/tmp/x", root.path() + "/tmp/media"));
    EXPECT_THROW(await(engine.deleteCachedMedia()), FileSystemError);
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/tmp/x/keep"));
}

TEST_F(HostileNamesTest, ADownloadIsNeverWrittenThroughALinkOfItsName)
{
    // Links of the download's name, leading to where nothing is yet.
    QDir().mkpath(root.path() + "/outside");
    media_files::ensurePrivateFolder(root.path() + "/tmp/media");
    QDir().mkpath(root.path() + "/tmp/media/d-1");
    QDir().mkpath(root.path() + "/Downloads/Telvoy");
    // The link has no target yet, so a test for existence says no, while a plain open for writing
    // would follow it and create the file in `outside`.
    ASSERT_TRUE(QFile::link(root.path() + "/outside/cached.png", root.path() + "/tmp/media/d-1/pic.png"));
    ASSERT_TRUE(QFile::link(root.path() + "/outside/downloaded.png", root.path() + "/Downloads/Telvoy/pic.png"));

    await(db.insertMedia(MessengerMediaCompanion::insert("m-1", "k-1", "d-1", "image")));
    MessengerDialogMedia media;
    media.id = "m-1";
    media.fileName = "pic.png";
    await(engine.downloadFile("d-1", media, "msg", 1));
    await(engine.downloadFile("d-1", media, "msg", 1, root.path() + "/Downloads/Telvoy"));

    EXPECT_EQ(filesUnder(root.path() + "/outside"), QStringList());
    for (const QString& folder : {root.path() + "/tmp/media/d-1", root.path() + "/Downloads/Telvoy"}) {
        // The link is left as it is and counts as a taken name, so the download gets the next free
        // one, with the number before the suffix.
        EXPECT_TRUE(QFileInfo(folder + "/pic.png").isSymLink()) << folder.toStdString();
        QFile saved(folder + "/pic (1).png");
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << folder.toStdString();
        EXPECT_EQ(saved.readAll(), "bytes");
        EXPECT_FALSE(QFileInfo(saved).isSymLink());
    }
    EXPECT_EQ(fake.requests().size(), 2u);
}

TEST_F(HostileNamesTest, AnUploadGoesOnlyToAnHttpsAddress)
{
    struct Row {
        QString url;
        bool taken;
    };
    const QString local = fake.restUrl("/media/upload/d-1/u-local");
    // "localhost.example.com" begins like the local name but is another host, so comparing only
    // the start of the host would let it through.
    const Row rows[] = {
        {"http://media.example.com/upload/d-1/u-1", false},
        {"ftp://media.example.com/upload/d-1/u-2", false},
        {"file:///etc/upload/u-3", false},
        {"https:///upload/u-4", false}, // no host
        {"//media.example.com/upload/u-5", false},
        {"http://localhost.example.com/upload/u-6", false},
        {local, true}, // plain http to this computer: the local stack
    };
    fake.routePrefix("POST", "/media/upload/", [](const test::FakePlatform::Request&) { return test::FakePlatform::Reply{}; });
    // A real copy in the dialog's folder, so a refusal below can only come from the address.
    const QString copy = await(engine.copyVirtualFileToAppMemory("x", "d-1", "a.txt"));
    for (const Row& row : rows) {
        PlatformMediaFile file{row.url, copy, PickedFile{copy, "a.txt", 1, std::nullopt}};
        // The last part of the URL's path is the media id, as in "/upload/d-1/u-1" for "u-1"; the
        // upload's database row is looked up by it.
        const std::string mediaId = QUrl(row.url).path().split(u'/').last().toStdString();
        if (row.taken) {
            await(engine.uploadMediaFiles("d-1", {file}, "k-1"));
            EXPECT_TRUE(await(db.getMedia(mediaId, "k-1"))) << row.url.toStdString();
        } else {
            EXPECT_THROW(await(engine.uploadMediaFiles("d-1", {file}, "k-1")), UnableToProcess) << row.url.toStdString();
            // A refused upload leaves no row behind either.
            EXPECT_FALSE(await(db.getMedia(mediaId, "k-1"))) << row.url.toStdString();
        }
    }
    EXPECT_TRUE(UriHelper::isSecureOrLoopback(QUrl("https://media.example.com/upload/u")));
    EXPECT_TRUE(UriHelper::isSecureOrLoopback(QUrl("http://[::1]:8080/upload/u")));
    EXPECT_TRUE(UriHelper::isSecureOrLoopback(QUrl("http://127.0.0.2/upload/u")));
}

// Two users of one computer, each with their own cache: the media of one are
// never in the other's folder, and neither meets a folder the other made.
TEST(MediaCacheFolder, EachUserHasTheirOwn)
{
    QTemporaryDir root;
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    MediaTransferManager transfers;
    MediaDatabase db(root.path() + "/media.sqlite");
    QStringList copies;
    for (const QString& user : {"ann", "bob"}) {
        // Must be set before the engine looks for its cache folder: the empty function in
        // MediaFolders makes it fall back to the default below this variable.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root.path() + "/" + user + "/.cache"));
        // Database and transfers are shared by both users, and dialog and file name are the same,
        // so only the cache folder can keep the copies apart.
        DesktopMediaDataProvider engine(BaseMediaDataProvider::Deps{
            transfers, db, [] { return QString("http://127.0.0.1:9"); }, [] { return QString("http://127.0.0.1:9"); },
            MediaFolders{{}, [] { return std::nullopt; }}});
        const QString copy = await(engine.copyVirtualFileToAppMemory(user.toUtf8(), "d-1", "note.txt"));
        EXPECT_TRUE(copy.startsWith(root.path() + "/" + user + "/.cache/")) << copy.toStdString();
        EXPECT_TRUE(copy.endsWith("/media/d-1/note.txt")) << copy.toStdString();
        EXPECT_GT(await(engine.getMediaCacheSize()), 0);
        copies << copy;
    }
    // A null value means the variable was not set, which differs from being set to empty, so it is
    // removed again.
    if (before.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", before);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_NE(copies[0], copies[1]);
    // Both files are read after the second was written, so an overwritten first copy would show
    // here.
    for (int i = 0; i < 2; ++i) {
        QFile f(copies[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), i == 0 ? "ann" : "bob");
    }
}

} // namespace
} // namespace tvy
