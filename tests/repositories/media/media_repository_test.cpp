/*
 * Drives the media repository and the engine below it against a fake platform, from the first
 * sight of a dialog's media through download, upload and cancelling to clearing the cache. Most
 * tests sign in, hand the chat's history to the engine and then compare its states, the database
 * rows and the requests the fake has recorded. Downloads ask for addresses under /storage and
 * uploads post to /media. Calls that return nothing to await, such as startManualDownload, are
 * followed by spinning the event loop until the state shows the outcome.
 */
#include "repositories/media/media_repository.h"

#include "../auth/sign_in_fixture.h"
#include "base/helpers/crypto_helper.h"
#include "data_providers/media_data_providers/media_files.h"
#include "support/fake_platform/fake_messenger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;
using test::await;
using test::spinUntil;
using test::FakePlatform;
using namespace std::chrono_literals;

// Each body starts with its format's signature and goes on with filler. kPng is 8 + 3000 = 3008
// bytes long and kPdf 9 + 500 = 509, so a size alone tells the two apart.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
const QByteArray kPdf = "%PDF-1.4\n" + QByteArray(500, 'd');

// A dialog "d-1" of agent "ketu-101" with a client's image and PDF.
json scenario()
{
    // The image name arrives percent-encoded: "photo%201.png" has to end on disk as "photo 1.png".
    // Both items carry status 1; the upload test sets 0 on an item to make the engine send its
    // file again.
    return json{{"projectId", 101},
                {"managers", json::array({json{{"ketuId", "ketu-101"}, {"name", "Ada"}}})},
                {"dialogs", json::array({json{
                                {"id", "d-1"},
                                {"channel", "telegram"},
                                {"manager", "ketu-101"},
                                {"messages", json::array({json{{"from", "client"},
                                                               {"text", "look"},
                                                               {"media", json::array({
                                                                             json{{"id", "m-img"},
                                                                                  {"file_name", "photo%201.png"},
                                                                                  {"file_type", "image"},
                                                                                  {"mime_type", "image/png"},
                                                                                  {"status", 1}},
                                                                             json{{"id", "m-pdf"},
                                                                                  {"file_name", "claim.pdf"},
                                                                                  {"file_type", "file"},
                                                                                  {"mime_type", "application/pdf"},
                                                                                  {"status", 1}},
                                                                         })}}})}}})}};
}

// One repository over a temporary folder, with the transfer manager and the database held by the
// fixture, so that tests can also look below the repository and check what it left there.
class MediaRepositoryTest : public ::testing::Test {
protected:
    MediaRepositoryTest()
        : messenger(scenario()), transfers(MediaTransferManager::Options{1ms, 100ms}),
          db(temp.path() + "/data/media.sqlite")
    {
        // The messenger's routes go onto the same fake that signs the user in, so one request log
        // covers sign-in and media traffic alike.
        messenger.install(f.fake);
        messenger.putMedia("m-img", kPng);
        messenger.putMedia("m-pdf", kPdf);
        // The fake reads the application's clock at each call, so after a test moves the time both
        // sides work out the media hash for the same day.
        messenger.setNow([this] { return wallNow(); });
        repo = std::make_unique<MediaRepository>(*f.user, std::make_unique<DesktopMediaDataProvider>(
                                                              BaseMediaDataProvider::Deps{
                                                                  transfers,
                                                                  db,
                                                                  [this] { return f.fake.restUrl("/storage"); },
                                                                  [this] { return f.fake.restUrl("/media"); },
                                                                  MediaFolders{[this] { return temp.path() + "/tmp"; },
                                                                               [this] { return downloads; }},
                                                              }));
    }
    // Sign-in runs before the clock guard is set up, and the emptied log lets a test count
    // requests from zero. Until this has run, clock is empty and must not be dereferenced.
    void signIn()
    {
        f.signInAs(101, "ada_101");
        f.fake.clearRequests();
        clock.emplace();
    }
    QDateTime wallNow() const
    {
        // The namespace has to be spelled out, because inside this class plain "clock" is the
        // guard member and not the function.
        return QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(tvy::clock().systemNow().time_since_epoch()).count(),
            Qt::UTC);
    }
    DesktopMediaDataProvider& engine() { return repo->engine(); }
    // The messages of d-1's history as the chat has them.
    std::vector<MessengerDialogChatMessage> history() const
    {
        // Only items with media are taken; item() relies on that when it dereferences the optional
        // media list.
        std::vector<MessengerDialogChatMessage> out;
        for (const json& item : messenger.dialog("d-1")->items)
            if (item.contains("media"))
                out.push_back(MessengerDialogChatMessage::fromJson(item));
        return out;
    }
    MessengerDialogMedia item(const std::string& mediaId) const
    {
        for (const auto& m : history())
            for (const auto& media : *m.media)
                if (media.id == mediaId)
                    return media;
        // Throwing makes a mistyped id fail the test at once instead of handing on an empty item.
        throw std::runtime_error("no item " + mediaId);
    }
    // Matches by prefix: "/storage/file/" counts the downloads of every item,
    // "/storage/file/m-img" those of one.
    std::vector<FakePlatform::Request> requests(const QString& prefix) const
    {
        std::vector<FakePlatform::Request> out;
        for (const auto& r : f.fake.requests())
            if (r.path.startsWith(prefix))
                out.push_back(r);
        return out;
    }
    // An empty result means either that the engine holds no state for the id or that the state has
    // no task status yet.
    std::optional<TaskStatus> status(const std::string& mediaId) const
    {
        auto s = repo->engine().state(mediaId);
        return s ? s->taskStatus() : std::nullopt;
    }
    // Downloaded images and the copies made for uploads both land in this folder, one per dialog
    // id.
    QString dialogFolder() const { return temp.path() + "/tmp/media/d-1"; }

    // The order of the members matters. temp comes before db and downloads, which take their paths
    // from it, and repo comes after transfers and db, so it is destroyed before them. The clock
    // guard is last and therefore goes first.
    QTemporaryDir temp;
    test::SignInFixture f;
    test::FakeMessenger messenger;
    MediaTransferManager transfers;
    MediaDatabase db;
    std::optional<QString> downloads = temp.path() + "/Downloads";
    std::unique_ptr<MediaRepository> repo;
    std::optional<test::ClockGuard> clock;
};

// No one has signed in here, so there is no messenger id to file media under. An upload reports
// that by throwing, while the other calls end quietly.
TEST_F(MediaRepositoryTest, WithoutAMessengerIdNothingStarts)
{
    repo->requestMediaFiles("d-1", history());
    repo->startManualDownload("d-1", item("m-pdf"));
    EXPECT_THROW(await(repo->uploadMediaFiles("d-1", {PlatformMediaFile{f.fake.restUrl("/media/upload/d-1/u-1"),
                                                                          dialogFolder() + "/a.png", {}}})),
                 MediaUserMissing);
    EXPECT_FALSE(await(repo->getMediaEntityById("m-img")));
    // The first two calls return nothing to await, so work they might have queued gets its chance
    // to run before the log is expected to be empty.
    test::processEvents();
    EXPECT_TRUE(requests("/storage").empty());
    EXPECT_TRUE(requests("/media").empty());
    EXPECT_EQ(engine().stateCount(), 0u);
    // The count is read straight from the table, since an empty state map alone would not show
    // that no row was written.
    EXPECT_TRUE(await(db.run([](sql::Connection& c) {
        auto s = c.prepare("SELECT count(*) FROM messenger_media");
        s.step();
        return s.integer(0) == 0;
    })));
}

TEST_F(MediaRepositoryTest, FirstSeenImageDownloadsIntoTheDialogFolderOtherKindsOnRequest)
{
    signIn();
    std::vector<std::size_t> heard;
    auto stop = repo->dialogMediaStream("d-1", [&](const MediaStateMap& map) { heard.push_back(map.size()); });
    test::processEvents();
    EXPECT_TRUE(heard.empty()); // the reload of an empty dialog reaches no one

    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    const auto got = requests("/storage/file/");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/storage/file/m-img");
    const std::string messageId = messenger.media("m-img")->messageId;
    // The expected hash is worked out from the media id together with the message id the fake gave
    // the item, so a request that left out either would not match.
    EXPECT_EQ(got[0].header("kv-media-hash"),
              QByteArray::fromStdString(crypto_helper::getMediaFileHash("m-img", messageId)));
    EXPECT_EQ(got[0].header("kv-timestamp"), QByteArray::fromStdString(crypto_helper::getTimestamp()));

    const QString saved = dialogFolder() + "/photo 1.png";
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kPng);
    EXPECT_FALSE(QFileInfo(saved).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    EXPECT_EQ(status("m-img"), TaskStatus::complete);
    EXPECT_EQ(engine().state("m-img")->progress(), 1.0);
    EXPECT_EQ(engine().state("m-img")->url(), saved);
    EXPECT_EQ(engine().state("m-img")->entity().file->taskId.size(), 36u);
    // The PDF is registered along with the image but has no file record: it stays enqueued until
    // someone asks for it.
    EXPECT_EQ(status("m-pdf"), TaskStatus::enqueued);
    EXPECT_FALSE(engine().state("m-pdf")->entity().file);
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    // The map holds every known item of the dialog and not just the downloaded ones, hence 2 after
    // a single download.
    EXPECT_EQ(heard.back(), 2u);

    // Other kinds only on request, into "Telvoy" of the downloads folder.
    repo->startManualDownload("d-1", item("m-pdf"));
    // The path is read from the file record, so the wait covers that record as well as the status.
    ASSERT_TRUE(spinUntil([&] { return status("m-pdf") == TaskStatus::complete && engine().state("m-pdf")->entity().file; }));
    EXPECT_EQ(engine().state("m-pdf")->url(), *downloads + "/Telvoy/claim.pdf");

    // Seen again with its file: nothing goes out. Its file gone: it comes again.
    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    EXPECT_EQ(requests("/storage/file/m-img").size(), 1u);
    // The state still says complete at this point. Only a look at the disk can tell the engine
    // that the image has to be fetched again.
    ASSERT_TRUE(QFile::remove(saved));
    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    EXPECT_EQ(requests("/storage/file/m-img").size(), 2u);
    EXPECT_TRUE(QFileInfo(saved).isFile());
    EXPECT_EQ(status("m-img"), TaskStatus::complete);
    stop();
}

// What a row says about a download is not enough by itself: the file on disk decides whether it
// counts as done. The test goes through both cases, "running" with an empty file and "running"
// with a whole one.
TEST_F(MediaRepositoryTest, StaleRunningRowsAndRetriesAfterMidnight)
{
    signIn();
    const std::string messageId = messenger.media("m-img")->messageId;
    // A row an earlier run left "running" whose file is empty: fetched again.
    QDir().mkpath(dialogFolder());
    // The unnamed QFile creates the file and closes it again at the end of the statement, which
    // leaves zero bytes under the final name.
    QFile(dialogFolder() + "/photo 1.png").open(QIODevice::WriteOnly);
    // The file row below refers to this row's id, so the media row has to be inserted first.
    const auto rowId = await(db.insertMedia(MessengerMediaCompanion::insert(
        "m-img", "ketu-101", "d-1", "image", std::optional<std::string>(messageId),
        std::optional<std::string>("running"))));
    await(db.insertMediaFile(MediaFileCompanion::insert(rowId, "photo 1.png", "t-old",
                                                        std::optional<std::string>((dialogFolder() + "/photo 1.png").toStdString()))));

    // The first attempt fails just before midnight (UTC); the retry, after
    // it, must carry the new day's hash.
    const auto day = std::chrono::floor<std::chrono::days>(tvy::clock().systemNow()) + std::chrono::days(1);
    // day is the coming midnight in UTC: now rounded down to the day, plus one. The first attempt
    // runs 100 ms before it and the retry 100 ms after it, so the two fall on different dates.
    clock->clock.setSystemTime(day - 100ms);
    int calls = 0;
    std::vector<QByteArray> hashes;
    f.fake.route("GET", "/storage/file/m-img", [&](const FakePlatform::Request& r) {
        hashes.push_back(r.header("kv-media-hash").value_or(""));
        if (++calls == 1) {
            // The clock jumps inside the handler, before the engine can see the 503, so the retry
            // is already prepared on the new day.
            clock->clock.setSystemTime(day + 100ms);
            return FakePlatform::Reply::withStatus(503);
        }
        // mediaHash follows the moved clock, so a retry that sent the first attempt's header again
        // would get 403 and the image would never become complete.
        if (hashes.back().toStdString() != messenger.mediaHash("m-img", messageId))
            return FakePlatform::Reply::withStatus(403);
        FakePlatform::Reply ok;
        ok.body = kPng;
        return ok;
    });
    await(engine().getStreamUpdatesFromDb("d-1", "ketu-101")); // the chat shows the dialog
    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    // One request got the 503 and one the image; the empty file must not have led to any further
    // fetch.
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_EQ(status("m-img"), TaskStatus::complete);
    // The size is now 3008, so the download has replaced the empty file left by the earlier run.
    EXPECT_EQ(QFileInfo(*engine().state("m-img")->url()).size(), kPng.size());

    // A "running" row with a whole file is complete, and nothing is fetched.
    await(db.updateMediaStatus("m-img", "ketu-101", TaskStatus::running));
    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    // The handler has still been called twice only, so the whole file was accepted without asking
    // the service.
    EXPECT_EQ(calls, 2);
    // The row itself is put right too, so the next start does not find it "running" again.
    EXPECT_EQ(await(db.getMedia("m-img", "ketu-101"))->downloadStatus, std::optional<std::string>("complete"));
}

TEST_F(MediaRepositoryTest, StateUpdatesAndListeners)
{
    signIn();
    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    // Progress stays 1 once reached; an error is ignored when complete.
    await(engine().updateMediaStream("m-img", std::nullopt, 0.3));
    EXPECT_EQ(engine().state("m-img")->progress(), 1.0);
    // The optional arguments are status, progress and error, in this order; nullopt stands for no
    // new value.
    await(engine().updateMediaStream("m-img", std::nullopt, std::nullopt, MediaErrorType::tooBigFile));
    EXPECT_FALSE(engine().state("m-img")->errorType());
    await(engine().updateMediaStream("m-pdf", TaskStatus::failed, 0.5, MediaErrorType::expiredUrl));
    EXPECT_EQ(engine().state("m-pdf")->errorType(), MediaErrorType::expiredUrl);
    EXPECT_EQ(engine().state("m-pdf")->progress(), 0.5);
    // A new status also goes to the database, where it is stored by name.
    EXPECT_EQ(await(db.getMedia("m-pdf", "ketu-101"))->downloadStatus, std::optional<std::string>("failed"));
    // Unknown media ids change nothing.
    await(engine().updateMediaStream("m-none", TaskStatus::complete));
    EXPECT_FALSE(engine().state("m-none"));

    // A new listener's first event is the next broadcast.
    int a = 0, b = 0;
    auto stopA = repo->dialogMediaStream("d-1", [&](const MediaStateMap& map) {
        ++a;
        EXPECT_EQ(map.size(), 2u);
    });
    await(engine().getStreamUpdatesFromDb("d-1", "ketu-101")); // A has joined by now
    // This event comes from the reload just awaited. The reload that A's own joining set off
    // reached no one, as A was not yet among the listeners.
    ASSERT_TRUE(spinUntil([&] { return a == 1; }));
    auto stopB = repo->dialogMediaStream("d-1", [&](const MediaStateMap&) { ++b; });
    ASSERT_TRUE(spinUntil([&] { return a == 2; })); // B's reload reaches A only
    // Lets a late event for B arrive before the next line claims there was none.
    test::processEvents();
    EXPECT_EQ(b, 0);
    await(engine().updateMediaStream("m-pdf", std::nullopt, 0.6));
    ASSERT_TRUE(spinUntil([&] { return b == 1; }));
    // A's three events are the awaited reload, the reload set off by B's joining and the 0.6
    // update.
    EXPECT_EQ(a, 3);
    stopA();
    await(engine().updateMediaStream("m-pdf", std::nullopt, 0.7));
    ASSERT_TRUE(spinUntil([&] { return b == 2; }));
    // B has received the 0.7 update by now, so the unchanged count shows that stopA took effect.
    EXPECT_EQ(a, 3);
    stopB();

    // Forgetting: the states go, the stream stays usable.
    repo->clearMediaCache();
    EXPECT_EQ(engine().stateCount(), 0u);
    repo->dispose();
    EXPECT_FALSE(await(repo->getMediaEntityById("m-none")));
    // The states were forgotten above, so this entity is read from the database: clearing the
    // memory cache leaves the rows in place.
    EXPECT_EQ(await(repo->getMediaEntityById("m-img"))->dialogId, "d-1");
}

TEST_F(MediaRepositoryTest, RunningDownloadsAreNotStartedTwiceAndCancel)
{
    signIn();
    // The request is never answered, which keeps the download running until the test cancels it.
    f.fake.route("GET", "/storage/file/m-pdf", [](const FakePlatform::Request&) { return FakePlatform::Reply::never(); });
    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    repo->startManualDownload("d-1", item("m-pdf"));
    ASSERT_TRUE(spinUntil([&] { return requests("/storage/file/m-pdf").size() == 1; }));
    // The task id is kept to show below that a second call neither replaces the running task nor
    // adds one.
    const auto task = engine().runningTask("m-pdf");
    ASSERT_TRUE(task);
    await(engine().downloadFile("d-1", item("m-pdf"), "x", 2, *downloads));
    EXPECT_EQ(engine().runningTask("m-pdf"), task); // refused
    EXPECT_EQ(requests("/storage/file/m-pdf").size(), 1u);

    await(repo->cancelDownload("d-1", item("m-pdf")));
    // The canceled status is reported through the event loop, so it is waited for even though the
    // cancel call has returned.
    ASSERT_TRUE(spinUntil([&] { return status("m-pdf") == TaskStatus::canceled; }));
    EXPECT_FALSE(engine().runningTask("m-pdf"));
    // Hidden files are listed as well, so a partial download left under a dot name would be
    // noticed.
    EXPECT_TRUE(QDir(*downloads + "/Telvoy").entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The worker reports the status and then the task's end, each posted on
    // its own: the manager lets the task go with the second.
    EXPECT_TRUE(spinUntil([&] { return transfers.activeCount() == 0u; })) << transfers.activeCount();
}

TEST_F(MediaRepositoryTest, UploadsRetriesAndFailures)
{
    signIn();
    // The name has a space and an upper-case extension, and the file must still be registered as
    // an image and sent as image/png.
    const QString picked = temp.path() + "/picked/Scan 7.PNG";
    QDir().mkpath(temp.path() + "/picked");
    QFile out(picked);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kPng);
    // Closing flushes the buffered bytes, so the copy below reads the whole file.
    out.close();
    const QString copy = await(repo->copyFileToAppMemory("d-1", picked));
    EXPECT_EQ(copy, dialogFolder() + "/Scan 7.PNG");
    // An older file of the same name is never the one sent.
    EXPECT_EQ(await(repo->copyFileToAppMemory("d-1", picked)), dialogFolder() + "/Scan 7 (1).PNG");

    const QString url = messenger.newUploadUrl("d-1");
    const std::string mediaId = QUrl(url).path().split('/').last().toStdString();
    PickedFile file{picked, "Scan 7.PNG", kPng.size(), std::nullopt};
    await(repo->uploadMediaFiles("d-1", {PlatformMediaFile{url, copy, file}}));
    // Queued; on a busy machine the engine may have started it already.
    const auto queued = status(mediaId);
    ASSERT_TRUE(queued);
    EXPECT_TRUE(*queued == TaskStatus::enqueued || *queued == TaskStatus::running || *queued == TaskStatus::complete)
        << kTaskStatusNames[std::size_t(*queued)];
    EXPECT_EQ(engine().state(mediaId)->entity().media.type, "image");
    // The status can turn complete before the engine lets the task go, and the retry further down
    // needs both to be over.
    ASSERT_TRUE(spinUntil([&] { return status(mediaId) == TaskStatus::complete && !engine().runningTask(mediaId); }));
    const auto posts = requests("/media/upload/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, QUrl(url).path());
    EXPECT_TRUE(posts[0].body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"Scan 7.PNG\""));
    EXPECT_TRUE(posts[0].body.contains("Content-Type: image/png"));
    // The pointer is checked first because the next line dereferences it.
    ASSERT_TRUE(messenger.media(mediaId));
    EXPECT_EQ(messenger.media(mediaId)->bytes, kPng);

    // The service still waits for it (wire status 0 on the agent's message):
    // the upload goes again, to the retry address.
    MessengerDialogChatMessage mine = MessengerDialogChatMessage::fromJson(messenger.dialog("d-1")->items.back());
    ASSERT_TRUE(mine.media);
    // Only this parsed message changes; the fake keeps its own item as it was.
    mine.media->at(0).status = 0;
    // Set before the message is handed over, because the retry may go out at once.
    messenger.failUploads("Uploaded file is too big", 413);
    await(engine().requestMediaFiles("d-1", "ketu-101", {mine}));
    // The second request can reach the service before the engine has marked
    // the retry as running: wait for the retry's end, not for a gap.
    ASSERT_TRUE(spinUntil([&] {
        return requests("/media/upload/").size() == 2 && status(mediaId) != TaskStatus::complete &&
               status(mediaId) != TaskStatus::enqueued && status(mediaId) != TaskStatus::running &&
               !engine().runningTask(mediaId);
    })) << "the retry did not end";
    // The retry address is built from the media base and the id alone, so it needs no new upload
    // address from the service.
    EXPECT_EQ(requests("/media/upload/").back().path, QString::fromStdString("/media/upload/" + mediaId));
    // The service refused it, and the chat shows why.
    EXPECT_EQ(engine().state(mediaId)->errorType(), MediaErrorType::tooBigFile);
    EXPECT_EQ(status(mediaId), TaskStatus::failed);

    // A cancelled upload ends canceled.
    messenger.clearUploadFailure();
    // No address was requested for this upload. The last path segment, "u-hang", becomes the media
    // id all the same.
    f.fake.route("POST", "/media/upload/d-1/u-hang", [](const FakePlatform::Request&) { return FakePlatform::Reply::never(); });
    await(repo->uploadMediaFiles("d-1", {PlatformMediaFile{f.fake.restUrl("/media/upload/d-1/u-hang"), copy, file}}));
    // runningTask is dereferenced on the next line, so a task has to be there first.
    ASSERT_TRUE(spinUntil([&] { return status("u-hang") == TaskStatus::running; }));
    // The transfer is cancelled below the repository, so the engine learns of it only from what
    // the transfer manager reports.
    EXPECT_TRUE(await(transfers.cancel(*engine().runningTask("u-hang"))));
    ASSERT_TRUE(spinUntil([&] { return status("u-hang") == TaskStatus::canceled; }));

    // An address without a path segment registers nothing and fails.
    EXPECT_THROW(await(repo->uploadMediaFiles("d-1", {PlatformMediaFile{f.fake.restUrl("/"), copy, file}})), ApiException);
}

TEST_F(MediaRepositoryTest, CacheSizeAndClear)
{
    signIn();
    EXPECT_EQ(await(repo->getMediaCacheSize()), 0); // no folder yet
    await(repo->removeCachedMedia());               // nothing to remove
    await(engine().requestMediaFiles("d-1", "ketu-101", history()));
    // Only the image was fetched on first sight, so the cache holds its 3008 bytes and nothing of
    // the PDF.
    EXPECT_EQ(await(repo->getMediaCacheSize()), kPng.size());

    // Clearing cancels what runs, forgets its state and empties the rows.
    f.fake.route("GET", "/storage/file/m-pdf", [](const FakePlatform::Request&) { return FakePlatform::Reply::never(); });
    repo->startManualDownload("d-1", item("m-pdf"));
    // The clearing has to meet a transfer that is really under way, so the test waits for the
    // task.
    ASSERT_TRUE(spinUntil([&] { return engine().runningTask("m-pdf").has_value(); }));
    await(repo->removeCachedMedia());
    EXPECT_FALSE(engine().runningTask("m-pdf"));
    EXPECT_EQ(engine().stateCount(), 0u);
    // There is no spinning before these checks: when removeCachedMedia ends, the cancelled
    // transfer must already be gone, or it could still write into a folder being deleted.
    EXPECT_EQ(transfers.activeCount(), 0u);
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/tmp/media"));
    EXPECT_FALSE(await(db.getMedia("m-img", "ketu-101")));
    EXPECT_EQ(await(repo->getMediaCacheSize()), 0);
}

} // namespace
} // namespace tvy
