/*
 * Records which media belong to which dialog and user, with their downloaded files and thumbnails,
 * in a SQLite database. The public methods are coroutines that hand a lambda to one DatabaseWorker
 * and await its result, so the SQL runs in order on a single connection. That connection is opened
 * and given its schema by openDatabase when the first job arrives. Inserts are checked and
 * assembled before queueing, and steps that belong together share one job and one transaction.
 * Times are stored as whole seconds since 1970.
 */
#include "databases/media_database.h"

#include "base/app_logs.h"
#include "platform/async/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tvy {

namespace {

// The schema of version 1, tables in creation order. No column has a
// default; the engine fills the dates.
constexpr const char* kCreateTables[] = {
    R"(CREATE TABLE IF NOT EXISTS "messenger_media" ()"
    R"("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "media_id" TEXT NOT NULL, "user_id" TEXT NOT NULL, )"
    R"("dialog_id" TEXT NOT NULL, "message_id" TEXT NULL, "type" TEXT NOT NULL, "download_status" TEXT NULL, )"
    R"("created_at" INTEGER NULL, "updated_at" INTEGER NULL))",
    R"(CREATE TABLE IF NOT EXISTS "media_file" ()"
    R"("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
    R"("messenger_media_id" INTEGER NOT NULL REFERENCES messenger_media (id) ON DELETE CASCADE, )"
    R"("name" TEXT NOT NULL, "file_path" TEXT NULL, "task_id" TEXT NOT NULL, "created_at" INTEGER NULL, )"
    R"("updated_at" INTEGER NULL))",
    R"(CREATE TABLE IF NOT EXISTS "media_thumbnail" ()"
    R"("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
    R"("messenger_media_id" INTEGER NOT NULL REFERENCES messenger_media (id) ON DELETE CASCADE, )"
    R"("name" TEXT NOT NULL, "file_path" TEXT NULL, "task_id" TEXT NOT NULL, "created_at" INTEGER NULL, )"
    R"("updated_at" INTEGER NULL))",
};

// Lookups by media id and by dialog id would otherwise scan the table. They
// change nothing else, so the schema version stays 1.
constexpr const char* kCreateIndexes =
    R"(CREATE INDEX IF NOT EXISTS "messenger_media_media_id" ON "messenger_media" ("media_id");)"
    R"(CREATE INDEX IF NOT EXISTS "messenger_media_dialog_id" ON "messenger_media" ("dialog_id");)";

// readMedia picks these columns by position, so their order must match it, and a query using them
// must name the table mm.
constexpr const char* kMediaColumns = "mm.id, mm.media_id, mm.user_id, mm.dialog_id, mm.message_id, mm.type, "
                                      "mm.download_status, mm.created_at, mm.updated_at";
// Media columns sit at positions 0 to 8, file columns at 9 to 15 and thumbnail columns at 16 to
// 22; readJoined relies on these offsets. The outer joins keep media without a file or thumbnail.
// Several files and thumbnails multiply: two files and three thumbnails give six rows for one
// media.
constexpr const char* kJoined =
    "SELECT mm.id, mm.media_id, mm.user_id, mm.dialog_id, mm.message_id, mm.type, mm.download_status, "
    "mm.created_at, mm.updated_at, "
    "mf.id, mf.messenger_media_id, mf.name, mf.file_path, mf.task_id, mf.created_at, mf.updated_at, "
    "mt.id, mt.messenger_media_id, mt.name, mt.file_path, mt.task_id, mt.created_at, mt.updated_at "
    "FROM messenger_media mm "
    "LEFT OUTER JOIN media_file mf ON mf.messenger_media_id = mm.id "
    "LEFT OUTER JOIN media_thumbnail mt ON mt.messenger_media_id = mm.id ";

// A new file is made for the user alone before SQLite opens it (SQLite gives
// its journal files the mode of the database): it lists the media of the
// agent's dialogs. An existing file is left as it is, and any other failure
// is SQLite's to report.
void createMediaDatabaseFile(const std::string& path)
{
    // O_EXCL makes the call fail when the path exists, which leaves that file and its mode alone.
    // The new file stays empty; SQLite takes an empty file for a new database with user version 0,
    // so the tables are still created.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// Runs on the worker thread. The order matters: the folder must exist before the file can be made,
// and the file must be made before SQLite opens it and would create it with its own mode.
std::unique_ptr<sql::Connection> openDatabase(const std::string& path)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    createMediaDatabaseFile(path);
    auto c = std::make_unique<sql::Connection>(path);
    // Before anything else of every opening: the delete cascades rely on it.
    c->exec("PRAGMA foreign_keys = ON");
    // SQLite cannot switch to WAL inside a transaction, so this comes before the schema one. With
    // NORMAL a power loss may undo the latest commits but does not corrupt the database.
    c->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    if (c->userVersion() == 0) {
        // Tables and version number are committed together, so an interrupted first opening leaves
        // version 0 and the next one starts over.
        sql::Transaction t(*c);
        for (const char* create : kCreateTables)
            c->exec(create);
        c->setUserVersion(MediaDatabase::kSchemaVersion);
        t.commit();
    }
    // Outside the version check, so that databases already at version 1 get the indexes too; for
    // those that have them the statement does nothing.
    c->exec(kCreateIndexes);
    return c;
}

// Goes through clock() and not the system clock directly, and uses the same unit as dateValue and
// dateOf.
std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(clock().systemNow().time_since_epoch()).count();
}

std::optional<QDateTime> dateOf(const std::optional<std::int64_t>& seconds)
{
    return seconds ? std::optional(QDateTime::fromSecsSinceEpoch(*seconds)) : std::nullopt;
}

sql::Value dateValue(const std::optional<QDateTime>& d)
{
    // Whole seconds: the fraction is dropped, also before 1970.
    if (!d)
        return {};
    const qint64 ms = d->toMSecsSinceEpoch();
    // Integer division rounds toward zero, so negative times need their own formula to round down:
    // 1500 ms gives 1, -1500 ms gives -(2499 / 1000) = -2, and -1000 ms gives exactly -1.
    return std::int64_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

// `at` is the position of mm.id; the other eight columns follow it in the order of kMediaColumns.
MessengerMediaData readMedia(const sql::Statement& s, int at)
{
    MessengerMediaData m;
    m.id = s.integer(at);
    m.mediaId = s.text(at + 1);
    m.userId = s.text(at + 2);
    m.dialogId = s.text(at + 3);
    m.messageId = s.optText(at + 4);
    m.type = s.text(at + 5);
    m.downloadStatus = s.optText(at + 6);
    m.createdAt = dateOf(s.optInteger(at + 7));
    m.updatedAt = dateOf(s.optInteger(at + 8));
    return m;
}

// Serves files and thumbnails alike, as both tables have the same columns in the same order. The
// id is a primary key and not null in a real row, so a null one means that the outer join found no
// match.
template <class Row>
std::optional<Row> readFile(const sql::Statement& s, int at)
{
    if (s.isNull(at))
        return std::nullopt;
    Row r;
    r.id = s.integer(at);
    r.messengerMediaId = s.integer(at + 1);
    r.name = s.text(at + 2);
    r.filePath = s.optText(at + 3);
    r.taskId = s.text(at + 4);
    r.createdAt = dateOf(s.optInteger(at + 5));
    r.updatedAt = dateOf(s.optInteger(at + 6));
    return r;
}

MessengerMediaWithFiles readJoined(const sql::Statement& s)
{
    return {readMedia(s, 0), readFile<MediaFileData>(s, 9), readFile<MediaThumbnailData>(s, 16)};
}

// Collects the columns of one INSERT, keeping names, marks and values in step. Adding "id" and
// then "name" gives "(id, name) VALUES (?, ?)" with two bound values. Table and column names go
// into the SQL text as they are, so they must be literals from the code; data belongs in the
// values.
struct Insert {
    std::string columns, marks;
    std::vector<sql::Value> values;
    void add(const char* column, sql::Value v)
    {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += column;
        marks += "?";
        values.push_back(std::move(v));
    }
    std::int64_t run(sql::Connection& c, const char* table) const
    {
        c.execute("INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + marks + ")", values);
        // Refers to the insert just made, because no other job can use the connection in between.
        return c.lastInsertRowId();
    }
};

// The insert of a media row; throws before any SQL without a required column.
Insert mediaInsert(const MessengerMediaCompanion& m)
{
    if (!m.mediaId || !m.userId || !m.dialogId || !m.type)
        throw std::invalid_argument("messenger_media: media_id, user_id, dialog_id and type are required");
    Insert ins;
    if (m.id)
        ins.add("id", *m.id);
    ins.add("media_id", *m.mediaId);
    ins.add("user_id", *m.userId);
    ins.add("dialog_id", *m.dialogId);
    // Two levels of optional: an unset outer one leaves the column out, while a set one holding
    // nothing writes NULL explicitly. In an insert both end as NULL, since the columns have no
    // defaults.
    if (m.messageId)
        ins.add("message_id", sql::nullable(*m.messageId));
    ins.add("type", *m.type);
    if (m.downloadStatus)
        ins.add("download_status", sql::nullable(*m.downloadStatus));
    if (m.createdAt)
        ins.add("created_at", dateValue(*m.createdAt));
    if (m.updatedAt)
        ins.add("updated_at", dateValue(*m.updatedAt));
    return ins;
}

// The insert of a file row; `messengerMediaId` may come later (registration).
Insert fileInsert(const MediaFileCompanion& f, bool needsMediaId = true)
{
    // registerMedia passes false for needsMediaId, because the id exists only once the media row
    // has been inserted; it adds the column itself.
    if ((needsMediaId && !f.messengerMediaId) || !f.name || !f.taskId)
        throw std::invalid_argument("media_file: messenger_media_id, name and task_id are required");
    Insert ins;
    if (f.id)
        ins.add("id", *f.id);
    if (f.messengerMediaId)
        ins.add("messenger_media_id", *f.messengerMediaId);
    ins.add("name", *f.name);
    if (f.filePath)
        ins.add("file_path", sql::nullable(*f.filePath));
    ins.add("task_id", *f.taskId);
    if (f.createdAt)
        ins.add("created_at", dateValue(*f.createdAt));
    if (f.updatedAt)
        ins.add("updated_at", dateValue(*f.updatedAt));
    return ins;
}

// The table has no unique constraint on media id and user id, so several rows may match; LIMIT 1
// then takes one of them in no promised order.
std::optional<MessengerMediaData> firstMedia(sql::Connection& c, const std::string& mediaId,
                                             const std::string& userId)
{
    auto s = c.prepare(std::string("SELECT ") + kMediaColumns +
                       " FROM messenger_media mm WHERE mm.media_id = ? AND mm.user_id = ? LIMIT 1");
    s.bindAll({mediaId, userId});
    if (!s.step())
        return std::nullopt;
    return readMedia(s, 0);
}

MediaDatabase* processDatabase = nullptr;

} // namespace

// Opens no file yet: the worker calls the opener with its first job. The lambda holds its own copy
// of the path, so the worker thread does not touch the member.
MediaDatabase::MediaDatabase(QString filePath)
    : path_(std::move(filePath)),
      worker_(std::make_unique<DatabaseWorker>([path = path_.toStdString()] { return openDatabase(path); }))
{
}

MediaDatabase::~MediaDatabase() = default;

// Qt builds this location from the application and organization names, so they must be set before
// the first call to instance().
QString MediaDatabase::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" + kFileName;
}

MediaDatabase& MediaDatabase::instance()
{
    if (!processDatabase) {
        processDatabase = new MediaDatabase(defaultFilePath());
        // The worker thread ends before the application object is gone.
        qAddPostRoutine([] { delete std::exchange(processDatabase, nullptr); });
    }
    return *processDatabase;
}

// Parameters are taken by value and copied into the job, here and in the methods below. A
// cancelled waiter leaves while its job still runs, so a job must not refer to anything in the
// coroutine.
Task<MediaDatabase::MediaEntities> MediaDatabase::getMediaForDialog(std::string dialogId, std::string userId)
{
    log.d(this, "getMediaForDialog: dialogId: " + dialogId);
    co_return co_await worker_->run([dialogId, userId](sql::Connection& c) {
        auto s = c.prepare(std::string(kJoined) + "WHERE mm.dialog_id = ? AND mm.user_id = ?");
        s.bindAll({dialogId, userId});
        MediaEntities out;
        while (s.step()) {
            MessengerMediaWithFiles row = readJoined(s);
            // Copied out first, since the row it comes from is moved in the same call that uses
            // the key.
            const std::string key = row.media.mediaId;
            out.put(key, std::move(row));
        }
        return out;
    });
}

Task<std::optional<MessengerMediaData>> MediaDatabase::getMedia(std::string mediaId, std::string userId)
{
    log.d(this, "getMedia: mediaId: " + mediaId);
    co_return co_await worker_->run([mediaId, userId](sql::Connection& c) { return firstMedia(c, mediaId, userId); });
}

Task<std::optional<MessengerMediaWithFiles>> MediaDatabase::getMediaEntity(std::int64_t entityId)
{
    log.d(this, "getMediaEntity: entityId: " + std::to_string(entityId));
    co_return co_await worker_->run([entityId](sql::Connection& c) -> std::optional<MessengerMediaWithFiles> {
        auto s = c.prepare(std::string(kJoined) + "WHERE mm.id = ?");
        s.bind(1, entityId);
        if (!s.step())
            return std::nullopt;
        MessengerMediaWithFiles row = readJoined(s);
        // The id selects one media row, so a second result means several files or thumbnails: one
        // file with two thumbnails already throws. Picking one silently would hide the others.
        if (s.step())
            throw std::runtime_error("getMediaEntity: more than one joined row");
        return row;
    });
}

Task<std::optional<std::string>> MediaDatabase::getMediaFilePath(std::int64_t messengerMediaId)
{
    log.d(this, "getMediaFilePath: messengerMediaId: " + std::to_string(messengerMediaId));
    co_return co_await worker_->run([messengerMediaId](sql::Connection& c) -> std::optional<std::string> {
        auto s = c.prepare("SELECT file_path FROM media_file WHERE messenger_media_id = ? LIMIT 1");
        s.bind(1, messengerMediaId);
        // None stands for both a missing file row and a row whose path is still NULL; callers
        // cannot tell them apart here.
        return s.step() ? s.optText(0) : std::nullopt;
    });
}

Task<std::optional<std::string>> MediaDatabase::getTaskId(std::string mediaId, std::string userId)
{
    log.d(this, "getTaskId: mediaId: " + mediaId);
    co_return co_await worker_->run([mediaId, userId](sql::Connection& c) -> std::optional<std::string> {
        auto s = c.prepare("SELECT mf.task_id, mf.id FROM messenger_media mm "
                           "LEFT OUTER JOIN media_file mf ON mf.messenger_media_id = mm.id "
                           "WHERE mm.media_id = ? AND mm.user_id = ?");
        s.bindAll({mediaId, userId});
        if (!s.step())
            return std::nullopt;
        // mf.id is selected only for this test: it is null when the media has no file row. None
        // therefore means either an unknown media or one without a file.
        std::optional<std::string> taskId = s.isNull(1) ? std::nullopt : std::optional(s.text(0));
        // Throws on a second row, which can come from a second file or from a second media row
        // with the same ids.
        if (s.step())
            throw std::runtime_error("getTaskId: more than one joined row");
        return taskId;
    });
}

Task<std::int64_t> MediaDatabase::insertMedia(MessengerMediaCompanion media)
{
    log.d(this, "insertMedia: mediaId: " + media.mediaId.value_or("null"));
    // Built before queueing, so a missing required column fails the call without using the worker
    // or opening the database.
    Insert ins = mediaInsert(media);
    co_return co_await worker_->run([ins = std::move(ins)](sql::Connection& c) {
        return ins.run(c, "messenger_media");
    });
}

Task<std::int64_t> MediaDatabase::insertMediaFile(MediaFileCompanion file)
{
    log.d(this, "insertMediaFile: messengerMediaId: " +
                    (file.messengerMediaId ? std::to_string(*file.messengerMediaId) : std::string("null")));
    Insert ins = fileInsert(file);
    // The messenger media id must name an existing media row; with foreign keys switched on,
    // SQLite refuses the insert otherwise.
    co_return co_await worker_->run([ins = std::move(ins)](sql::Connection& c) { return ins.run(c, "media_file"); });
}

Task<void> MediaDatabase::updateMediaStatus(std::string mediaId, std::string userId, TaskStatus status)
{
    log.d(this, "updateMediaStatus: " + std::string(taskStatusName(status)));
    // Read before queueing, so the stored time is that of the request and not of the moment when
    // the worker gets to it.
    const std::int64_t now = nowSeconds();
    co_await worker_->run([mediaId, userId, status, now](sql::Connection& c) {
        // Looked up first so that an unknown media is an error, and so that the update by primary
        // key touches one row even if several share the ids.
        const auto row = firstMedia(c, mediaId, userId);
        if (!row)
            throw std::runtime_error("updateMediaStatus: no row for media id " + mediaId);
        c.execute("UPDATE messenger_media SET download_status = ?, updated_at = ? WHERE id = ?",
                  {std::string(taskStatusName(status)), now, row->id});
    });
}

Task<std::int64_t> MediaDatabase::updateMediaMessageId(std::string mediaId, std::string userId,
                                                       std::optional<std::string> messageId)
{
    log.d(this, "updateMediaMessageId: mediaId: " + mediaId + ", messageId: " + messageId.value_or("null"));
    const std::int64_t now = nowSeconds();
    co_return co_await worker_->run([mediaId, userId, messageId, now](sql::Connection& c) {
        // Updates every row that matches both ids. Matching none is no error in SQLite, so unlike
        // updateMediaStatus this does not throw for an unknown media. A message id of none clears
        // the column.
        return c.execute("UPDATE messenger_media SET message_id = ?, updated_at = ? WHERE media_id = ? AND user_id = ?",
                         {sql::nullable(messageId), now, mediaId, userId});
    });
}

Task<std::int64_t> MediaDatabase::updateMediaFileType(std::string mediaId, std::string userId, std::string type)
{
    log.d(this, "updateMediaFileType: mediaId: " + mediaId + ", type: " + type);
    const std::int64_t now = nowSeconds();
    co_return co_await worker_->run([mediaId, userId, type, now](sql::Connection& c) {
        return c.execute("UPDATE messenger_media SET type = ?, updated_at = ? WHERE media_id = ? AND user_id = ?",
                         {type, now, mediaId, userId});
    });
}

Task<std::int64_t> MediaDatabase::removeMediaFile(std::int64_t messengerMediaId)
{
    log.d(this, "removeMediaFile: messengerMediaId: " + std::to_string(messengerMediaId));
    co_return co_await worker_->run([messengerMediaId](sql::Connection& c) {
        // Removes database rows only: the media row, its thumbnail rows and the file on disk stay.
        // Afterwards getTaskId gives none for this media.
        return c.execute("DELETE FROM media_file WHERE messenger_media_id = ?", {messengerMediaId});
    });
}

Task<std::int64_t> MediaDatabase::deleteDialogMedia(std::string dialogId)
{
    log.d(this, "deleteDialogMedia: dialogId: " + dialogId);
    co_return co_await worker_->run([dialogId](sql::Connection& c) {
        // Matches on the dialog alone, whatever the user id. The file and thumbnail rows go with
        // their media through ON DELETE CASCADE, which works only because openDatabase turns
        // foreign keys on.
        return c.execute("DELETE FROM messenger_media WHERE dialog_id = ?", {dialogId});
    });
}

Task<void> MediaDatabase::clearDatabase()
{
    log.d(this, "clearDatabase");
    co_await worker_->run([](sql::Connection& c) {
        sql::Transaction t(c);
        // Child tables are emptied before the table they refer to, and one transaction keeps a
        // failure from leaving only some of them empty. AUTOINCREMENT counters are not reset, so
        // old ids are not handed out again.
        c.exec("DELETE FROM media_thumbnail; DELETE FROM media_file; DELETE FROM messenger_media;");
        t.commit();
    });
}

Task<MediaDatabase::FoundOrInserted> MediaDatabase::findOrInsertMedia(MessengerMediaCompanion media)
{
    log.d(this, "findOrInsertMedia: mediaId: " + media.mediaId.value_or("null"));
    Insert ins = mediaInsert(media);
    co_return co_await worker_->run(
        [ins = std::move(ins), mediaId = *media.mediaId, userId = *media.userId](sql::Connection& c) {
            sql::Transaction t(c);
            // Lookup and insert run in the same job, so two calls for the same media cannot both
            // miss the row and insert it twice. A row found is returned as stored; the other
            // values passed in are ignored. This path has written nothing, so it needs no commit.
            if (auto row = firstMedia(c, mediaId, userId))
                return FoundOrInserted{std::move(*row), false};
            const std::int64_t id = ins.run(c, "messenger_media");
            // Read back so that the caller gets the row as the table holds it, with the new id and
            // with dates cut to whole seconds.
            auto s = c.prepare(std::string("SELECT ") + kMediaColumns + " FROM messenger_media mm WHERE mm.id = ?");
            s.bind(1, id);
            s.step();
            FoundOrInserted out{readMedia(s, 0), true};
            t.commit();
            return out;
        });
}

Task<std::vector<std::int64_t>> MediaDatabase::registerMedia(std::vector<Registration> entries)
{
    log.d(this, "registerMedia: " + std::to_string(entries.size()) + " files");
    std::vector<std::pair<Insert, Insert>> inserts;
    for (const Registration& r : entries) {
        MediaFileCompanion file = r.file;
        // An id left in place would make the insert name messenger_media_id twice once the job
        // adds the real one.
        file.messengerMediaId.reset(); // the new media row's id
        // All entries are checked before the job is queued, so one incomplete entry fails the
        // whole call with nothing written.
        inserts.emplace_back(mediaInsert(r.media), fileInsert(file, false));
    }
    co_return co_await worker_->run([inserts = std::move(inserts)](sql::Connection& c) {
        // One transaction covers the batch, so there is no media row without its file row and no
        // half-registered list. The ids come back in the order of the entries, and an empty list
        // gives an empty result.
        sql::Transaction t(c);
        std::vector<std::int64_t> ids;
        for (const auto& [media, file] : inserts) {
            const std::int64_t id = media.run(c, "messenger_media");
            // The prepared insert is const inside the job, so a copy takes the extra column.
            Insert withId = file;
            withId.add("messenger_media_id", id);
            withId.run(c, "media_file");
            ids.push_back(id);
        }
        t.commit();
        return ids;
    });
}

} // namespace tvy
