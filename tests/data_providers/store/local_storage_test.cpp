/*
 * Runs one set of expectations against both the plain and the encrypted preferences store, then
 * adds a few that concern only the encrypted store's key. A test typically opens a store over the
 * fixture's temporary directory, changes values, and then examines the file itself or opens a
 * second instance to prove what reached the disk. The preferences file, the machine id file and
 * the error reporter are the state that the steps of a test share. Since a store answers reads
 * from memory, a test has to await a write, flush or close the store before it trusts the file.
 */
#include "data_providers/store/atomic_file.h"
#include "data_providers/store/encrypted_local_storage.h"
#include "data_providers/store/preferences_local_storage.h"
#include "data_providers/store/store_cipher.h"
#include "support/event_loop.h"
#include "support/file_text.h"
#include "store_test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstring>
#include <sys/stat.h>
#include <fstream>
#include <sstream>

namespace tvy {
namespace {

using test::readFile;

using nlohmann::json;
using nlohmann::ordered_json;

// The temporary stream closes at the end of the statement, so the bytes are in the file when this
// returns. Earlier content is replaced.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Googletest builds a new fixture for each test, so every test starts with an empty directory
// apart from the machine id file.
template <class Store>
class LocalStorageTest : public ::testing::Test {
protected:
    // A compile-time constant, so that the tests can choose between the two file formats with if
    // constexpr.
    static constexpr bool kEncrypted = std::is_same_v<Store, EncryptedLocalStorage>;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        machineId = path("machine-id");
        writeFile(machineId, "0123456789abcdef0123456789abcdef\n");
    }

    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    std::string prefsPath() const { return path(kPreferencesFileName); }

    // Returns only after init() has finished. The machine id path is read from the fixture at each
    // call, so a test can change the path or the file's content between two opens.
    std::unique_ptr<Store> open(FileWriter writer = {})
    {
        auto store = std::make_unique<Store>(LocalStorageOptions{dir.path().toStdString(), writer, machineId});
        test::await(store->init());
        return store;
    }

    // Parses what is on disk now, not what a store holds in memory. It throws if the file is not
    // JSON.
    json fileJson() const { return json::parse(readFile(prefsPath())); }

    // Deletes the directory when the fixture goes; stores are locals of the test bodies and so are
    // closed before that.
    QTemporaryDir dir;
    std::string machineId;
    // Tests clear its errors just before the call under test, so that the count covers that call
    // alone.
    test::RecordingReporter reporter;
};

using StoreTypes = ::testing::Types<PreferencesLocalStorage, EncryptedLocalStorage>;
TYPED_TEST_SUITE(LocalStorageTest, StoreTypes);

TYPED_TEST(LocalStorageTest, UnawaitedWritesAreReadAtOnceAndReachTheFile)
{
    auto store = this->open();
    EXPECT_FALSE(store->get("settings").has_value()); // first start: nothing
    auto first = store->set("themeMode", ordered_json{{"value", "dark"}});
    auto second = store->set("themeMode", ordered_json{{"value", "light"}});
    // The read must come from memory and show the latest set, whatever the state of the two
    // writes.
    EXPECT_EQ(store->get("themeMode"), (ordered_json{{"value", "light"}})); // before any write finished
    test::await(second);
    test::await(first);
    json names = this->fileJson();
    int applicationEntries = 0;
    // Counts the encrypted entries that stand for application keys, leaving out the store's two
    // own entries. A name that changed with every set would give 2 here; the plain store gives 0.
    for (auto& [name, value] : names.items())
        applicationEntries += name.rfind("vault.", 0) == 0 && name != "vault.ts" && name != "vault.tt";
    if constexpr (TestFixture::kEncrypted) {
        EXPECT_EQ(applicationEntries, 1); // the same name both times
        EXPECT_EQ(readFile(this->prefsPath()).find("light"), std::string::npos);
        EXPECT_EQ(readFile(this->prefsPath()).find("themeMode"), std::string::npos);
    } else {
        // Each value is a string holding JSON text, not a nested object. Comparing the whole file
        // also rules out extra entries.
        EXPECT_EQ(names, (json{{"themeMode", R"({"value":"light"})"}}));
    }
    struct stat st {};
    ASSERT_EQ(::stat(this->prefsPath().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the preferences hold the signed-in agent";
    store.reset();
    auto again = this->open(); // a second start keeps everything
    EXPECT_EQ(again->get("themeMode"), (ordered_json{{"value", "light"}}));
}

TYPED_TEST(LocalStorageTest, NonObjectsAndCorruptedValuesReadAsNothingAndAreLogged)
{
    auto store = this->open();
    // set() accepts an array; it is get() that refuses whatever is not an object.
    test::await(store->set("_app", ordered_json::array({1, 2})));
    test::await(store->set("_user", ordered_json{{"username", "agent"}}));
    this->reporter.errors.clear();
    EXPECT_FALSE(store->get("_app").has_value());
    EXPECT_EQ(this->reporter.errors.size(), 1u);

    // Change one stored value behind the store's back.
    json file = this->fileJson();
    std::string victim;
    for (auto& [name, value] : file.items()) {
        std::string text = value.template get<std::string>();
        // The plain file shows the word itself. Encrypted text has to be told apart by length:
        // {"username":"agent"} is 20 characters and [1,2] only 5, so just the user entry passes 60
        // characters of Base64.
        if (text.find("agent") != std::string::npos
            || (TestFixture::kEncrypted && name != "vault.ts" && name != "vault.tt" && text.size() > 60))
            victim = name;
    }
    ASSERT_FALSE(victim.empty());
    std::string text = file[victim].get<std::string>();
    if constexpr (TestFixture::kEncrypted) {
        std::string raw = crypto::fromBase64(text);
        // The result is still valid Base64 of the same length, so only decryption can notice the
        // change.
        raw[raw.size() - 20] ^= 0x01; // one ciphertext bit
        file[victim] = crypto::toBase64(raw);
    } else {
        // Cuts the closing brace, leaving {"username":"agent" as the stored text.
        file[victim] = text.substr(0, text.size() - 1); // no longer JSON
    }
    // Closed before the file is replaced, because closing writes pending changes and could
    // overwrite the damaged value.
    store.reset();
    writeFile(this->prefsPath(), file.dump());
    auto reopened = this->open();
    this->reporter.errors.clear();
    // One damaged value must not stop the store from opening; it shows only when that key is read.
    EXPECT_FALSE(reopened->get("_user").has_value());
    EXPECT_EQ(this->reporter.errors.size(), 1u);
}

TYPED_TEST(LocalStorageTest, RemoveAndReload)
{
    auto store = this->open();
    (void)store->set("a", ordered_json{{"n", 1}});
    (void)store->set("b", ordered_json{{"n", 2}});
    // Only this task is awaited below, yet the other instance must then find "b": waiting for a
    // change covers the ones made before it.
    auto removed = store->remove("a");
    (void)store->remove("never-there"); // no error
    EXPECT_FALSE(store->get("a").has_value());
    test::await(removed);

    // Another instance (a worker of its own) writes the same file.
    auto other = this->open();
    EXPECT_EQ(other->get("b"), (ordered_json{{"n", 2}}));
    test::await(other->set("b", ordered_json{{"n", 3}}));
    // Each instance keeps its own copy in memory, so the other's write stays unseen until
    // reload().
    EXPECT_EQ(store->get("b"), (ordered_json{{"n", 2}}));
    test::await(store->reload());
    EXPECT_EQ(store->get("b"), (ordered_json{{"n", 3}}));
    EXPECT_FALSE(store->get("a").has_value());
}

// Removing a key the store does not hold leaves the file as it is (no
// synced rewrite at every start), yet waits for the changes made before it.
TYPED_TEST(LocalStorageTest, RemovingAnAbsentKeyWritesNothing)
{
    // The writer captures this pointer by value, so the counter lives as long as the store can
    // call it.
    auto writes = std::make_shared<std::atomic<int>>(0);
    auto store = this->open([writes](const std::string& path, const std::string& bytes) {
        ++*writes;
        atomicFileWriter()(path, bytes);
    });
    // Opening may write too, so the counts below are relative to this one.
    const int afterInit = writes->load();
    (void)store->set("a", ordered_json{{"n", 1}});
    test::await(store->remove("never-there"));
    // The one write belongs to the set; the removal of the absent key adds none.
    EXPECT_EQ(writes->load(), afterInit + 1);
    // This instance uses the default writer and so leaves the counter alone.
    EXPECT_EQ(this->open()->get("a"), (ordered_json{{"n", 1}})); // the set reached the disk

    test::await(store->remove("a"));
    EXPECT_EQ(writes->load(), afterInit + 2);
    EXPECT_FALSE(this->open()->get("a").has_value());
}

TYPED_TEST(LocalStorageTest, ChangedMachineId)
{
    {
        auto store = this->open();
        test::await(store->set("_user", ordered_json{{"username", "agent"}}));
    }
    // A foreign entry of the same file, not the store's own.
    json file = this->fileJson();
    // Added while no store is open, so that no instance holds an older copy of the file.
    file["other.entry"] = "keep me";
    writeFile(this->prefsPath(), file.dump());
    writeFile(this->machineId, "ffffffffffffffffffffffffffffffff\n");

    auto store = this->open();
    if constexpr (TestFixture::kEncrypted) {
        EXPECT_FALSE(store->get("_user").has_value()); // bound to the old machine: emptied
        test::await(store->flush());
        json after = this->fileJson();
        EXPECT_EQ(after["other.entry"], "keep me");
        // The old user entry is gone as well: with it the size would be 4.
        EXPECT_EQ(after.size(), 3u); // the foreign entry, a new key and a new check
    } else {
        // The plain store does not depend on the machine id, so its data survives the change.
        EXPECT_EQ(store->get("_user"), (ordered_json{{"username", "agent"}}));
    }
}

TYPED_TEST(LocalStorageTest, UnreadableMachineIdStillGivesAWorkingStore)
{
    // Must be set before open(), which copies the path into the options. The second open has to
    // decrypt what the first wrote, so the substitute for the id must be the same each time.
    this->machineId = this->path("no-such-machine-id");
    {
        auto store = this->open();
        test::await(store->set("k", ordered_json{{"v", 1}}));
    }
    auto store = this->open();
    EXPECT_EQ(store->get("k"), (ordered_json{{"v", 1}}));
}

using EncryptedStoreTest = LocalStorageTest<EncryptedLocalStorage>;

TEST_F(EncryptedStoreTest, LegacyBareKeyIsRewrapped)
{
    {
        {
            auto store = this->open();
            test::await(store->set("_user", ordered_json{{"username", "agent"}}));
        }
        // An older store kept its key bare in the key entry.
        std::string kekBytes = readFile(this->path(EncryptedLocalStorage::kKeyFileName));
        // The key file's first 32 bytes are the key that wraps the store key.
        Key256 kek{};
        std::memcpy(kek.data(), kekBytes.data(), 32);
        json file = this->fileJson();
        std::string wrapped = crypto::fromBase64(file["vault.ts"].get<std::string>());
        // Unwrapping needs the same label the store used, here and in the check at the end.
        std::string bare = crypto::open(kek, "telvoy store key", wrapped);
        file["vault.ts"] = crypto::toBase64(bare);
        writeFile(this->prefsPath(), file.dump());

        auto store = this->open();
        EXPECT_EQ(store->get("_user"), (ordered_json{{"username", "agent"}})); // no loss
        json after = this->fileJson();
        std::string rewritten = crypto::fromBase64(after["vault.ts"].get<std::string>());
        // A bare key is exactly 32 bytes long, so another length shows that the entry was wrapped
        // again. The next check shows that the key inside is unchanged, which keeps old entries
        // readable.
        EXPECT_NE(rewritten.size(), 32u);
        EXPECT_EQ(crypto::open(kek, "telvoy store key", rewritten), bare);
    }
}

TEST_F(EncryptedStoreTest, LostKeyFileStartsAfresh)
{
    {
        {
            auto store = this->open();
            test::await(store->set("_user", ordered_json{{"username", "agent"}}));
        }
        // Without this file the store key cannot be unwrapped, so the old values are lost, but
        // opening must still succeed.
        std::remove(this->path(EncryptedLocalStorage::kKeyFileName).c_str());
        auto store = this->open();
        EXPECT_FALSE(store->get("_user").has_value());
        test::await(store->set("_user", ordered_json{{"username", "again"}}));
        store.reset();
        // Reading the value in a new instance proves that the replacement key was saved too.
        EXPECT_EQ(this->open()->get("_user"), (ordered_json{{"username", "again"}}));
        struct stat st {};
        ASSERT_EQ(::stat(this->path(EncryptedLocalStorage::kKeyFileName).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TYPED_TEST(LocalStorageTest, AFileThatIsNotJsonFailsInitWithAFormatError)
{
    // An object cut short, valid JSON of the wrong kind, and an empty file. The last is an error,
    // unlike a file that does not exist, which is a first start.
    for (std::string content : {"{\"settings\": \"{}\"", "[1, 2]", ""}) {
        writeFile(this->prefsPath(), content);
        // Built directly instead of through open(), because the test needs the init task itself to
        // examine its failure.
        TypeParam store(LocalStorageOptions{this->dir.path().toStdString(), {}, this->machineId});
        auto init = store.init();
        ASSERT_TRUE(test::spinUntil([&] { return init.isDone(); }));
        EXPECT_THROW(init.result(), StorageFormatError) << content;
    }
}

TYPED_TEST(LocalStorageTest, AFileThatCannotBeReadIsNoFormatError)
{
    // A directory in the file's place cannot be read as a file even by root, whom permission bits
    // would not stop.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(this->prefsPath()))); // the start-up check must not delete this
    TypeParam store(LocalStorageOptions{this->dir.path().toStdString(), {}, this->machineId});
    auto init = store.init();
    ASSERT_TRUE(test::spinUntil([&] { return init.isDone(); }));
    EXPECT_THROW(init.result(), StorageIoError);
}

TYPED_TEST(LocalStorageTest, AFailedWriteFailsItsTaskAndIsRetriedByFlush)
{
    // Starts as false so that the writes made while opening succeed.
    auto failing = std::make_shared<std::atomic<bool>>(false);
    FileWriter writer = [failing](const std::string& path, const std::string& bytes) {
        if (*failing)
            throw FileWriteError("disk full");
        atomicFileWriter()(path, bytes);
    };
    auto store = this->open(writer);
    *failing = true;
    auto write = store->set("mobileNumber", ordered_json{{"value", "+100"}});
    ASSERT_TRUE(test::spinUntil([&] { return write.isDone(); }));
    EXPECT_THROW(write.result(), FileWriteError); // never reported as saved
    EXPECT_FALSE(this->reporter.errors.empty());
    EXPECT_EQ(readFile(this->prefsPath()).find("+100"), std::string::npos);
    EXPECT_EQ(store->get("mobileNumber"), (ordered_json{{"value", "+100"}})); // memory keeps it

    *failing = false;
    // No new set is made: flush() itself must write the value that failed before.
    test::await(store->flush());
    store.reset();
    EXPECT_EQ(this->open()->get("mobileNumber"), (ordered_json{{"value", "+100"}}));
}

TYPED_TEST(LocalStorageTest, FlushNowWritesWithoutAnEventLoop)
{
    auto store = this->open();
    (void)store->set("a", ordered_json{{"n", 1}});
    (void)store->set("b", ordered_json{{"n", 2}});
    // The first store stays open while the second reads, so the data cannot come from the
    // destructor's write.
    store->flushNow(); // as at exit: no event loop turn in between
    auto other = std::make_unique<TypeParam>(
        LocalStorageOptions{this->dir.path().toStdString(), {}, this->machineId});
    // A fresh instance reads the file without the first one's help.
    test::await(other->init());
    EXPECT_EQ(other->get("b"), (ordered_json{{"n", 2}}));
    test::processEvents(); // late worker completions find nothing to do
    EXPECT_EQ(other->get("a"), (ordered_json{{"n", 1}}));
}

// Closing writes what is pending and ends every wait for a write as
// cancelled: the waiters belong to objects that went before the store (a
// sign-out at exit), so they must neither carry on with the store gone nor
// hang. The cancellation passes the store's own failure handlers.
TYPED_TEST(LocalStorageTest, ClosingWritesAndEndsItsWaitersAsCancelled)
{
    auto store = this->open();
    bool resumed = false;
    // The lambda captures nothing and takes its inputs as parameters, so the suspended coroutine
    // does not depend on the lambda object.
    auto waiting = [](LocalStorage& s, bool& flag) -> Task<void> {
        co_await s.set("a", ordered_json{{"n", 1}});
        flag = true;
    };
    auto task = waiting(*store, resumed);
    store.reset();
    EXPECT_FALSE(task.isDone()) << "not resumed inside the store's destructor";
    // The waiter is resumed from the event loop, when the store is already gone.
    test::processEvents();
    ASSERT_TRUE(task.isDone());
    EXPECT_THROW(task.result(), Cancelled);
    // Cancelled is thrown at the co_await, so the line after it never runs.
    EXPECT_FALSE(resumed);
    EXPECT_EQ(this->open()->get("a"), (ordered_json{{"n", 1}}));
}

} // namespace
} // namespace tvy
