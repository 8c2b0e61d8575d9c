#pragma once

// A small typed layer over the SQLite C API: a connection, prepared
// statements with typed binds and columns, and a transaction guard. Used
// only on the thread that owns the connection.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tvy::sql {

// A failed SQLite call: the library's result code and its message.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// A value bound to a statement: NULL, an integer or a text.
using Value = std::variant<std::monostate, std::int64_t, std::string>;

inline Value nullable(const std::optional<std::string>& v) { return v ? Value(*v) : Value(); }
inline Value nullable(const std::optional<std::int64_t>& v) { return v ? Value(*v) : Value(); }

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by position, from 1.
    Statement& bind(int index, const Value& value);
    Statement& bindAll(const std::vector<Value>& values);

    // Moves to the next row: false once the statement is done.
    bool step();
    // Runs a statement that yields no rows (or ignores them).
    void run();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::optional<std::int64_t> optInteger(int column) const;
    std::optional<std::string> optText(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
public:
    // Opens (creating it when missing) the file at `path`; throws Error.
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements without parameters or results.
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    // Runs one statement with parameters; the number of rows it changed.
    std::int64_t execute(std::string_view sql, const std::vector<Value>& values = {});
    std::int64_t lastInsertRowId() const;
    std::int64_t changes() const;
    // PRAGMA user_version.
    int userVersion();
    void setUserVersion(int version);

private:
    sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

} // namespace tvy::sql
