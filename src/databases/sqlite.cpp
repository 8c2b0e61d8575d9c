/*
 * Turns SQLite result codes into thrown Error objects and ties the C handles to object lifetimes.
 * SQL text becomes a Statement, parameters are bound, step() advances it, and the column readers
 * then look at the current row; Connection::execute() does the binding and stepping in one call
 * and returns a row count. A Statement borrows the connection's handle, so it has to be destroyed
 * before its Connection.
 */
#include "databases/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace tvy::sql {

namespace {
[[noreturn]] void fail(sqlite3* db, int code)
{
    throw Error(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}
} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    const int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& o) noexcept : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)) {}

Statement& Statement::bind(int index, const Value& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's value may be destroyed before
    // step() runs.
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        rc = sqlite3_bind_int64(stmt_, index, *i);
    else if (const auto* s = std::get_if<std::string>(&value))
        rc = sqlite3_bind_text(stmt_, index, s->data(), int(s->size()), SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK)
        fail(db_, rc);
    return *this;
}

Statement& Statement::bindAll(const std::vector<Value>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(int(i + 1), values[i]);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db_, rc);
}

void Statement::run()
{
    while (step()) {
    }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const
{
    // The text call comes first because it may convert the column, and sqlite3_column_bytes() then
    // counts the converted UTF-8. A NULL column yields an empty string; optText() tells the two
    // apart.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::optional<std::int64_t> Statement::optInteger(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(integer(column));
}

std::optional<std::string> Statement::optText(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(text(column));
}

Connection::Connection(const std::string& path)
{
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The message is copied before the handle that owns it is closed. Closing happens here
        // because a constructor that throws never gets its destructor run.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(rc, message);
    }
    // With extended codes a unique violation reaches Error::code() as 2067 rather than the plain
    // 19.
    sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() { sqlite3_close(db_); }

void Connection::exec(std::string_view sql)
{
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string m = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error(rc, m);
    }
}

std::int64_t Connection::execute(std::string_view sql, const std::vector<Value>& values)
{
    Statement s = prepare(sql);
    s.bindAll(values);
    s.run();
    // Counts only rows the latest INSERT, UPDATE or DELETE touched directly; rows removed by a
    // foreign key cascade are not included.
    return changes();
}

std::int64_t Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

int Connection::userVersion()
{
    Statement s = prepare("PRAGMA user_version");
    return s.step() ? int(s.integer(0)) : 0;
}

void Connection::setUserVersion(int version) { exec("PRAGMA user_version = " + std::to_string(version)); }

Transaction::Transaction(Connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    if (!done_) {
        try {
            c_.exec("ROLLBACK");
        } catch (...) {
            // Nothing to roll back when SQLite already ended the transaction.
        }
    }
}

void Transaction::commit()
{
    c_.exec("COMMIT");
    // Reached only when COMMIT succeeded; if it throws, the flag stays false and the destructor
    // tries a ROLLBACK.
    done_ = true;
}

} // namespace tvy::sql
