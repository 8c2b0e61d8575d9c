// Fetching an open chat's dialog: a closed dialog from its archive, an open
// one from the cache with its fresh copy following, a refresh that gives
// nothing while the newest message is the shown one, and forgetting the
// cache without failing the chat.
#include "bloc/bloc/dialog_history.h"

#include "history_messages.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tvy::test {
namespace {

using Messages = DialogHistory::Messages;

// A service whose cache holds `cache` for every dialog and whose archive
// holds `archive`; it notes what was asked.
struct FakeService {
    MessengerDialogChat cache;
    MessengerDialogChat archive;
    bool invalidateFails = false;
    std::vector<std::string> asked;
    // Kept from the latest cached request so a test can call it later, the way the service would
    // once its fresh copy arrives. A closed request leaves it as it was.
    DialogHistory::OnFresh givenOnFresh;

    // The three callables capture `this`, so the fake has to outlive the history built from it. In
    // these tests it is declared first and so destroyed last. Their order here is the order of the
    // service's members: cached, closed, invalidate.
    DialogHistory::Service service()
    {
        return {
            [this](std::string id, DialogHistory::OnFresh onFresh) -> Task<MessengerDialogChat> {
                asked.push_back("cached " + id);
                givenOnFresh = std::move(onFresh);
                co_return cache;
            },
            [this](std::string id) -> Task<MessengerDialogChat> {
                asked.push_back("closed " + id);
                co_return archive;
            },
            [this](std::string id) -> Task<void> {
                asked.push_back("invalidate " + id);
                // The request is noted before the throw, so a failing call still shows up in
                // `asked`.
                if (invalidateFails)
                    throw std::runtime_error("offline");
                co_return;
            },
        };
    }
};

// The flag passed to `open` picks the source: true goes to the archive, false to the cache.
// `cached` goes to the cache without a flag.
TEST(DialogHistoryTest, OpensAClosedDialogFromItsArchiveAndAnOpenOneFromTheCacheWithItsFreshCopyFollowing)
{
    FakeService fake;
    fake.cache.messages = {message("c-1")};
    fake.archive.messages = {message("a-1")};
    std::vector<std::string> fresh;
    DialogHistory history(fake.service(),
                          [&](const MessengerDialogChat& chat) { fresh.push_back(ids(chat.messages)[0]); });

    EXPECT_EQ(ids(await(history.open("d-1", true)).messages), std::vector<std::string>{"a-1"});
    EXPECT_EQ(ids(await(history.open("d-1", false)).messages), std::vector<std::string>{"c-1"});
    EXPECT_EQ(ids(await(history.cached("d-2")).messages), std::vector<std::string>{"c-1"});
    // The whole list is compared, so a closed dialog that also touched the cache would fail here.
    EXPECT_EQ(fake.asked, (std::vector<std::string>{"closed d-1", "cached d-1", "cached d-2"}));

    // The service's fresh copy reaches the controller's callback.
    ASSERT_TRUE(fake.givenOnFresh);
    // No fresh copy comes by itself from the fake. The test plays the service and hands one over
    // through the callback kept from the last cached request.
    MessengerDialogChat later;
    later.messages = {message("c-2")};
    fake.givenOnFresh(later);
    EXPECT_EQ(fresh, std::vector<std::string>{"c-2"});
}

// The first id on each side decides. If both are m-2 the result is none. If shown starts at m-3
// and fetched is m-4, m-3, the pages meet at m-3, which appears once in m-4, m-3, m-2, m-1. If
// they share no message, the fetched page replaces the shown ones.
TEST(DialogHistoryTest, ARefreshGivesNothingWhileTheNewestMessageIsTheShownOne)
{
    const struct {
        const char* name;
        Messages shown;
        Messages fetched;
        // Matters only when both sides are empty: true gives none, false gives an empty history.
        // With m-1 newest on both sides the result is none even when this is false.
        bool emptyIsUnchanged;
        std::optional<std::vector<std::string>> result; // none: unchanged
    } cases[] = {
        {"the same newest message", {message("m-2"), message("m-1")}, {message("m-2"), message("m-1")}, true,
         std::nullopt},
        {"newer messages join above the loaded pages", {message("m-3"), message("m-2"), message("m-1")},
         {message("m-4"), message("m-3")}, true, std::vector<std::string>{"m-4", "m-3", "m-2", "m-1"}},
        {"a fresh page that does not reach the shown ones stands alone", {message("m-2"), message("m-1")},
         {message("m-9"), message("m-8")}, true, std::vector<std::string>{"m-9", "m-8"}},
        {"the first messages of an empty chat", {}, {message("m-1")}, true, std::vector<std::string>{"m-1"}},
        {"a history that emptied", {message("m-1")}, {}, true, std::vector<std::string>{}},
        {"both empty, counted unchanged", {}, {}, true, std::nullopt},
        {"both empty, counted changed", {}, {}, false, std::vector<std::string>{}},
        {"the same newest message, whatever the empty rule", {message("m-1")}, {message("m-1")}, false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeService fake;
        fake.cache.messages = c.fetched;
        // Set on the fetched dialog so the check below can tell that a joined result still carries
        // the fetched dialog's fields and not only its messages.
        fake.cache.isLastMessages = true;
        DialogHistory history(fake.service(), [](const MessengerDialogChat&) {});
        const auto result = await(history.newer("d-1", c.shown, c.emptyIsUnchanged));
        // Stops the case on a mismatch, because the expected value is dereferenced below and must
        // exist whenever a result does.
        ASSERT_EQ(result.has_value(), c.result.has_value());
        if (result) {
            EXPECT_EQ(ids(result->messages), *c.result);
            EXPECT_TRUE(result->isLastMessages) << "the fetched dialog's other fields stay";
        }
    }
}

// Both outcomes of the service are tried, and the request must have reached it each time, so a
// `forget` that skipped the call would not pass.
TEST(DialogHistoryTest, ForgettingTheCacheNeverFailsTheChat)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the service fails" : "the service forgets");
        FakeService fake;
        fake.invalidateFails = fails;
        DialogHistory history(fake.service(), [](const MessengerDialogChat&) {});
        EXPECT_NO_THROW(await(history.forget("d-1")));
        EXPECT_EQ(fake.asked, std::vector<std::string>{"invalidate d-1"});
    }
}

} // namespace
} // namespace tvy::test
