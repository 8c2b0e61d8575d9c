// SQLite (the media database's engine) is bound lazily: a program linked with
// the stubs does not load it at start, and its first call loads it fully
// working, errors included.
#include "support/loaded_library.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using tvy::test::isLibraryLoaded;

TEST(LazySqlite, LoadsOnFirstUseAndAnswers)
{
    EXPECT_FALSE(isLibraryLoaded("libsqlite3"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    EXPECT_TRUE(isLibraryLoaded("libsqlite3"));
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE media(id TEXT PRIMARY KEY, size INTEGER);"
                               "INSERT INTO media VALUES('a', 7);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT size FROM media WHERE id = ?", -1, &select, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_bind_text(select, 1, "a", -1, SQLITE_STATIC), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(select, 0), 7);
    sqlite3_finalize(select);

    // A failure comes back as the library reports it.
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO media VALUES('a', 8);", nullptr, nullptr, &error), SQLITE_CONSTRAINT);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("UNIQUE"), std::string::npos);
    sqlite3_free(error);
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}
