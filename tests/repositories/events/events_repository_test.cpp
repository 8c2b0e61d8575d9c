#include "repositories/events/events_repository.h"

#include "data_providers/store/user_data_provider.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>

namespace tvy {
namespace {

// The store in memory.
class MemoryStorage final : public LocalStorage {
public:
    Task<void> init() override { co_return; }
    std::optional<nlohmann::ordered_json> get(const std::string& key) override
    {
        auto it = entries.find(key);
        return it == entries.end() ? std::nullopt : std::optional(it->second);
    }
    Task<void> set(const std::string& key, const nlohmann::ordered_json& value) override
    {
        entries[key] = value;
        ++revision_;
        co_return;
    }
    Task<void> remove(const std::string& key) override
    {
        entries.erase(key);
        ++revision_;
        co_return;
    }
    Task<void> reload() override { co_return; }
    Task<void> flush() override { co_return; }
    void flushNow() override {}
    std::uint64_t revision() const override { return revision_; }

    std::map<std::string, nlohmann::ordered_json> entries;

private:
    std::uint64_t revision_ = 0;
};

nlohmann::ordered_json storedUser(std::optional<std::string> ketuId)
{
    nlohmann::ordered_json u{{"appStatus", {{"id", 0}, {"name", "Online"}, {"dndTimerValue", nullptr}}},
                             {"username", "ada"},
                             {"password", "pw"},
                             {"tvyPassword", "sip"},
                             {"tvySip", "101"},
                             {"loginType", "credentials"},
                             {"id", 42},
                             {"kongAuthKey", "k"},
                             {"employeeFio", "Ada"},
                             {"extensionNumber", "101"},
                             {"staffId", 2},
                             {"userId", 3},
                             {"server", "s"},
                             {"registrationServer", "r"},
                             {"host", "h"},
                             {"departments", nlohmann::ordered_json::array()},
                             {"sipForTvy", nlohmann::ordered_json::array({"101"})}};
    if (ketuId)
        u["ketuId"] = *ketuId;
    return u;
}

class EventsRepositoryTest : public testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        repository.reset();
        setClock(nullptr);
    }
    void make()
    {
        repository = std::make_unique<EventsRepository>(
            users, std::make_unique<DesktopEventsDataProvider>(DesktopEventsDataProvider::Addresses{
                       "ws://127.0.0.1:1/notify/", "ws://127.0.0.1:1/chat/", "127.0.0.1"}));
    }

    FakeClock clock;
    MemoryStorage storage;
    UserDataProvider users{storage};
    std::unique_ptr<EventsRepository> repository;
};

TEST_F(EventsRepositoryTest, ConnectNeedsAStoredUser)
{
    make();
    EXPECT_THROW(repository->connect(), std::runtime_error);
    EXPECT_EQ(repository->provider().notificationsChannel(), nullptr);
}

TEST_F(EventsRepositoryTest, ConnectsForTheStoredUserAndDestroyForgetsEverything)
{
    test::await(storage.set("_user", storedUser(std::string("k-1"))));
    make();
    auto record = std::make_shared<EventsListener>();
    repository->addListener(record);
    repository->connect();
    ASSERT_NE(repository->provider().notificationsChannel(), nullptr);
    ASSERT_NE(repository->provider().messengerChannel(), nullptr);
    EXPECT_TRUE(repository->provider().notificationsChannel()->hasChannel() ||
                repository->provider().notificationsChannel()->pendingReconnect());
    EXPECT_EQ(repository->provider().listeners().size(), 1u);

    repository->dispose(); // keeps the ids: connect works again
    EXPECT_NO_THROW(repository->provider().notificationsChannel()->connect());

    repository->destroy();
    EXPECT_EQ(repository->provider().listeners().size(), 0u);
    EXPECT_THROW(repository->provider().notificationsChannel()->connect(), std::logic_error);
}

} // namespace
} // namespace tvy
