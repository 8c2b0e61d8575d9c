/*
 * Runs MediaDatabase against a real SQLite file in a temporary directory and checks its schema,
 * file mode, cascades, ordering, rollback and row selection. The typed calls hand back pending
 * results, and await turns each into a value or rethrows its failure. Raw SQL sent through run()
 * reads the tables beside the typed calls, so a fault shared by a writer and its reader still
 * shows. Rows come from one helper whose defaults put them in the same dialog of the same user, so
 * a test names only what differs.
 */
#include "databases/media_database.h"

#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>

namespace tvy {
namespace {

using test::await;

// Leaves the row id unset, so the table assigns it. The status starts as "enqueued", which lets a
// later status update show as a change.
MessengerMediaCompanion mediaRow(const std::string& mediaId, const std::string& dialogId = "d-1",
                                 const std::string& userId = "k-1")
{
    return MessengerMediaCompanion::insert(mediaId, userId, dialogId, "image", std::optional<std::string>("msg-1"),
                                           std::optional<std::string>("enqueued"));
}

class MediaDatabaseTest : public ::testing::Test {
protected:
    MediaDatabaseTest() : db(std::make_unique<MediaDatabase>(dir.path() + "/data/media.sqlite")) {}
    // The new database is opened before the assignment destroys the old one, so both are briefly
    // open on the same file.
    void reopen() { db = std::make_unique<MediaDatabase>(dir.path() + "/data/media.sqlite"); }
    // One column of a query, as text ("NULL" for none).
    std::vector<std::string> column(const std::string& query)
    {
        return await(db->run([query](sql::Connection& c) {
            std::vector<std::string> out;
            auto s = c.prepare(query);
            // Only the first column is read, so queries that need several values join them with ||
            // into one text.
            while (s.step())
                out.push_back(s.optText(0).value_or("NULL"));
            return out;
        }));
    }

    // Must stay declared before db: members are destroyed in reverse order, so the database closes
    // before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<MediaDatabase> db;
};

TEST_F(MediaDatabaseTest, NewFileHoldsTheThreeTablesAndTwoIndexes)
{
    EXPECT_TRUE(await(db->getMediaForDialog("d-1", "k-1")).empty());
    // The rowid order of sqlite_master is the order of creation here, so the expected list also
    // fixes that. The filter drops SQLite's own tables, such as the sqlite_sequence that
    // AUTOINCREMENT brings.
    EXPECT_EQ(column("SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"),
              (std::vector<std::string>{"table messenger_media", "table media_file", "table media_thumbnail",
                                        "index messenger_media_media_id", "index messenger_media_dialog_id"}));
    const auto sql = column("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'media_file'");
    ASSERT_EQ(sql.size(), 1u);
    // SQLite keeps the text of the CREATE statement, so this compares quoting and spacing too:
    // rewording the schema fails here even if its meaning stays the same.
    EXPECT_NE(sql[0].find("\"messenger_media_id\" INTEGER NOT NULL REFERENCES messenger_media (id) ON DELETE CASCADE"),
              std::string::npos);
    const auto mediaSql = column("SELECT sql FROM sqlite_master WHERE name = 'messenger_media'");
    EXPECT_NE(mediaSql[0].find("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"), std::string::npos);
    EXPECT_EQ(mediaSql[0].find("DEFAULT"), std::string::npos);
    EXPECT_EQ(column("PRAGMA user_version"), std::vector<std::string>{"1"});
    // The column lists, in order, with their null-ness.
    const auto columns = [&](const char* table) {
        // The quotes around notnull are needed because NOTNULL is an operator in SQLite. Each
        // entry reads name:flag, so "message_id:0" is a column that may be null.
        return column(std::string("SELECT name || ':' || \"notnull\" FROM pragma_table_info('") + table + "')");
    };
    EXPECT_EQ(columns("messenger_media"),
              (std::vector<std::string>{"id:1", "media_id:1", "user_id:1", "dialog_id:1", "message_id:0", "type:1",
                                        "download_status:0", "created_at:0", "updated_at:0"}));
    const std::vector<std::string> fileColumns{"id:1",      "messenger_media_id:1", "name:1",      "file_path:0",
                                               "task_id:1", "created_at:0",         "updated_at:0"};
    EXPECT_EQ(columns("media_file"), fileColumns);
    EXPECT_EQ(columns("media_thumbnail"), fileColumns);
}

TEST(MediaDatabaseFile, IsTheUsersAlone)
{
    // The usual mask, whatever the runner's: it would leave a new file readable by all.
    const mode_t mask = ::umask(022);
    QTemporaryDir dir;
    const auto modeOf = [](const QString& path) {
        // The mask keeps the permission bits and drops the file type. A missing file gives -1,
        // which can't pass for 0600. Under mask 022 a file created with 0666 would end up as 0644.
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    {
        MediaDatabase db(dir.path() + "/media.sqlite");
        // The awaited write makes sure the files exist before their modes are read. The checks
        // stay inside this scope because SQLite normally removes the -wal file when the last
        // connection closes.
        await(db.insertMedia(mediaRow("m-1")));
        EXPECT_EQ(modeOf(dir.path() + "/media.sqlite"), 0600);
        EXPECT_EQ(modeOf(dir.path() + "/media.sqlite-wal"), 0600);
    }
    ::umask(mask);
}

TEST_F(MediaDatabaseTest, DialogDeleteCascadesAfterAReopen)
{
    const auto id = await(db->insertMedia(mediaRow("m-1")));
    await(db->insertMediaFile(MediaFileCompanion::insert(id, "a.png", "t-1", std::optional<std::string>("/x/a.png"))));
    await(db->run([id](sql::Connection& c) {
        c.execute("INSERT INTO media_thumbnail (messenger_media_id, name, task_id) VALUES (?, 'a.jpg', 't-0')", {id});
    }));
    // A row in another dialog, which has to survive the delete of d-1.
    await(db->insertMedia(mediaRow("m-2", "d-2")));
    reopen(); // a new connection must turn the cascades on again
    // The result counts the one messenger_media row. The file and thumbnail rows that go with it
    // by cascade are not included.
    EXPECT_EQ(await(db->deleteDialogMedia("d-1")), 1);
    EXPECT_EQ(column("SELECT count(*) FROM media_file"), std::vector<std::string>{"0"});
    EXPECT_EQ(column("SELECT count(*) FROM media_thumbnail"), std::vector<std::string>{"0"});
    EXPECT_EQ(column("SELECT media_id FROM messenger_media"), std::vector<std::string>{"m-2"});
}

TEST_F(MediaDatabaseTest, StatementsRunInHandOverOrder)
{
    // Handed over without waiting in between: each sees the one before.
    auto a = db->insertMedia(mediaRow("m-1"));
    auto b = db->updateMediaStatus("m-1", "k-1", TaskStatus::running);
    auto c = db->updateMediaFileType("m-1", "k-1", "video");
    auto d = db->getMedia("m-1", "k-1");
    auto e = db->deleteDialogMedia("d-1");
    auto f = db->getMedia("m-1", "k-1");
    // The insert yields the row id, 1 being the first that AUTOINCREMENT gives in a new file. The
    // file type update and the delete yield counts of rows instead.
    EXPECT_EQ(await(a), 1);
    // Has no value to compare, but it would throw if the update had run before the insert, since a
    // status for a missing row is an error.
    await(b);
    EXPECT_EQ(await(c), 1);
    // This read was queued between the updates and the delete, so it holds both new values,
    // although the row may be gone by the time it is awaited.
    const auto row = await(d);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->downloadStatus, std::optional<std::string>("running"));
    EXPECT_EQ(row->type, "video");
    EXPECT_EQ(await(e), 1);
    EXPECT_FALSE(await(f));
}

TEST_F(MediaDatabaseTest, ConcurrentFindOrInsertLeavesOneRowAndRegistrationIsAllOrNone)
{
    auto first = db->findOrInsertMedia(mediaRow("m-1"));
    auto second = db->findOrInsertMedia(mediaRow("m-1"));
    const auto a = await(first);
    const auto b = await(second);
    EXPECT_TRUE(a.inserted);
    EXPECT_FALSE(b.inserted);
    // Whole rows are compared, id included, so the second call must return the stored row and not
    // its own argument.
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(column("SELECT count(*) FROM messenger_media"), std::vector<std::string>{"1"});

    // The second entry's file row lacks its task id: neither entry stays.
    MediaDatabase::Registration good{mediaRow("u-1"), MediaFileCompanion::insert(0, "a.png", "t-1")};
    MediaDatabase::Registration bad{mediaRow("u-2"), MediaFileCompanion::insert(0, "b.png", "t-2")};
    bad.file.taskId.reset();
    EXPECT_THROW(await(db->registerMedia({good, bad})), std::invalid_argument);
    // A failure inside SQL rolls back too: a media row id that exists twice.
    good.media.id = a.row.id;
    // u-3 comes first so that a valid entry precedes the failing one. The second entry then reuses
    // the id of m-1 and breaks the primary key, and the check below finds that u-3 is gone as
    // well.
    EXPECT_THROW(await(db->registerMedia({MediaDatabase::Registration{mediaRow("u-3"), good.file}, good})),
                 sql::Error);
    EXPECT_EQ(column("SELECT media_id FROM messenger_media"), std::vector<std::string>{"m-1"});
    EXPECT_EQ(column("SELECT count(*) FROM media_file"), std::vector<std::string>{"0"});

    // With the id unset again the same entry is accepted, so the two refused batches left nothing
    // behind that blocks it.
    good.media.id.reset();
    const auto ids = await(db->registerMedia({good}));
    ASSERT_EQ(ids.size(), 1u);
    const auto entity = await(db->getMediaEntity(ids[0]));
    ASSERT_TRUE(entity && entity->file);
    // The file row was built with media id 0. registerMedia replaces that with the id of the media
    // row it inserted for the same entry.
    EXPECT_EQ(entity->file->messengerMediaId, ids[0]);
    EXPECT_EQ(await(db->getTaskId("u-1", "k-1")), std::optional<std::string>("t-1"));
}

TEST_F(MediaDatabaseTest, RowsOfOneMediaIdAndOfOtherAgents)
{
    // Two rows of one media id (an older file may hold them), and another
    // agent's row that no read of k-1 may see.
    const auto one = await(db->run([](sql::Connection& c) {
        c.execute("INSERT INTO messenger_media (media_id, user_id, dialog_id, type) VALUES ('m-1','k-1','d-1','image')");
        // Taken before the next insert, because lastInsertRowId reports the latest one.
        const auto id = c.lastInsertRowId();
        c.execute("INSERT INTO messenger_media (media_id, user_id, dialog_id, type) VALUES ('m-1','k-1','d-1','image')");
        c.execute("INSERT INTO messenger_media (media_id, user_id, dialog_id, type) VALUES ('m-9','k-2','d-1','image')");
        return id;
    }));
    // Of two rows with the same media id, getMedia returns the one with the lower id, and
    // updateMediaStatus changes just that one, hence "complete" followed by "NULL" below.
    EXPECT_EQ(await(db->getMedia("m-1", "k-1"))->id, one);
    await(db->updateMediaStatus("m-1", "k-1", TaskStatus::complete));
    EXPECT_EQ(column("SELECT coalesce(download_status, 'NULL') FROM messenger_media WHERE media_id = 'm-1' ORDER BY id"),
              (std::vector<std::string>{"complete", "NULL"}));
    // Unlike the status update, these two change both duplicates and so report 2.
    EXPECT_EQ(await(db->updateMediaMessageId("m-1", "k-1", std::nullopt)), 2);
    EXPECT_EQ(await(db->updateMediaFileType("m-1", "k-1", "file")), 2);
    const auto dialog = await(db->getMediaForDialog("d-1", "k-1"));
    // The result is keyed by media id, so the duplicates fold into one entry. The m-9 row is in
    // the same dialog but belongs to k-2 and is left out.
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_NE(dialog.find("m-1")->media.id, one); // the later row replaced the first
    EXPECT_FALSE(dialog.find("m-1")->file);
    EXPECT_FALSE(dialog.find("m-1")->thumbnail);
    EXPECT_FALSE(await(db->getMediaFilePath(one)));
    EXPECT_FALSE(await(db->getMedia("m-9", "k-1")));
    EXPECT_TRUE(await(db->getMediaForDialog("d-1", "k-2")).contains("m-9"));

    // A status for a media id without a row fails and changes nothing.
    EXPECT_THROW(await(db->updateMediaStatus("m-404", "k-1", TaskStatus::failed)), std::runtime_error);
    // m-9 exists, but under k-2, so for k-1 it counts as missing.
    EXPECT_THROW(await(db->updateMediaStatus("m-9", "k-1", TaskStatus::failed)), std::runtime_error);
    EXPECT_EQ(column("SELECT count(*) FROM messenger_media WHERE download_status = 'failed'"),
              std::vector<std::string>{"0"});

    await(db->clearDatabase());
    EXPECT_EQ(column("SELECT count(*) FROM messenger_media"), std::vector<std::string>{"0"});
}

TEST_F(MediaDatabaseTest, DatesKeepWholeSecondsAndRequiredColumnsAreChecked)
{
    // The 987 milliseconds are cut off, not rounded: 1700000000987 is stored as 1700000000, where
    // rounding would give 1700000001.
    const QDateTime withMs = QDateTime::fromMSecsSinceEpoch(1700000000987);
    auto row = mediaRow("m-1");
    row.createdAt = std::optional<QDateTime>(withMs);
    const auto id = await(db->insertMedia(row));
    const auto read = await(db->getMedia("m-1", "k-1"));
    EXPECT_EQ(read->createdAt, QDateTime::fromSecsSinceEpoch(1700000000));
    EXPECT_EQ(read->id, id);
    EXPECT_FALSE(read->updatedAt);
    EXPECT_EQ(column("SELECT created_at FROM messenger_media"), std::vector<std::string>{"1700000000"});

    // Updates stamp the wall clock's whole second.
    FakeClock clock(SystemTime{std::chrono::milliseconds(1710000000555)});
    setClock(&clock);
    await(db->updateMediaFileType("m-1", "k-1", "audio"));
    // The clock is a local object set by pointer, so it is taken out before it goes out of scope,
    // and only after the awaited update has used it.
    setClock(nullptr);
    EXPECT_EQ(await(db->getMedia("m-1", "k-1"))->updatedAt, QDateTime::fromSecsSinceEpoch(1710000000));

    // Builds a valid row and lets the caller unset one field, so each refusal below can come only
    // from that field.
    auto missing = [](auto change) {
        MessengerMediaCompanion m = mediaRow("m-2");
        change(m);
        return m;
    };
    for (auto m : {missing([](auto& m) { m.mediaId.reset(); }), missing([](auto& m) { m.userId.reset(); }),
                   missing([](auto& m) { m.dialogId.reset(); }), missing([](auto& m) { m.type.reset(); })})
        EXPECT_THROW(await(db->insertMedia(m)), std::invalid_argument);
    MediaFileCompanion file = MediaFileCompanion::insert(id, "a", "t");
    file.name.reset();
    EXPECT_THROW(await(db->insertMediaFile(file)), std::invalid_argument);
    // Just the first row remains, so none of the refused inserts was written.
    EXPECT_EQ(column("SELECT count(*) FROM messenger_media"), std::vector<std::string>{"1"});

    // The text form lists every column.
    EXPECT_EQ(read->toString().substr(0, 40), "MessengerMediaData(id: 1, mediaId: m-1, ");
}

} // namespace
} // namespace tvy
