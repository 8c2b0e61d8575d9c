// The composer's draft of a chat on the fake clock: when a change is saved,
// what counts as saved already, and what sending, discarding and closing
// leave behind; and how the draft is stored on the service.
#include "bloc/bloc/draft_keeper.h"
#include "bloc/bloc/draft_store.h"

#include "platform/async/completer.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using Draft = std::optional<std::string>;

// One keeper with a quiet time of 1500 ms, driven by a clock that moves only when a test advances
// it. The members depend on their order: the keeper comes last, so it is destroyed while the clock
// and the list of saves still exist.
class DraftKeeperTest : public ::testing::Test {
protected:
    // The keeper is already built when the clock is installed, since members are constructed
    // before `SetUp` runs. The clock is taken out again in `TearDown`, before the fixture destroys
    // it, so no pointer to it stays behind.
    void SetUp() override { setClock(&clock); }
    void TearDown() override { setClock(nullptr); }

    FakeClock clock;
    std::vector<Draft> saves;
    // Stores as a chat controller does: the keeper learns what was saved.
    DraftKeeper keeper{1500, [this](Draft draft) {
                           // Noted before the keeper is told, and the keeper is called back from
                           // inside its own save. Without `saving` the text would not count as
                           // stored, and a later flush would save it again.
                           saves.push_back(draft);
                           keeper.saving(draft);
                       }};
};

TEST_F(DraftKeeperTest, AChangeIsSavedOnceTheAgentStopsTypingUnlessItIsTheSavedDraft)
{
    struct Case {
        const char* name;
        std::function<void(DraftKeeper&, FakeClock&)> steps;
        std::vector<Draft> saves;
        std::string text; // what the composer holds afterwards
        bool pending = false; // a save still waits for the quiet time
    };
    const std::vector<Case> cases{
        {"the newest text, after the quiet time from the last change",
         [](DraftKeeper& k, FakeClock& c) {
             // At the end 2499 ms have passed since the first change but only 1499 ms since the
             // second. Nothing is saved yet, which shows that each change starts the wait over.
             k.textChanged("Dear cl");
             c.advance(1000ms);
             k.textChanged("Dear client");
             c.advance(1499ms);
         },
         {}, "Dear client", true},
        {"saved at the end of the quiet time",
         [](DraftKeeper& k, FakeClock& c) {
             // The same steps with one millisecond more, which completes the 1500 ms since the
             // last change. Only the newest text is saved.
             k.textChanged("Dear cl");
             c.advance(1000ms);
             k.textChanged("Dear client");
             c.advance(1500ms);
         },
         {"Dear client"}, "Dear client"},
        {"a blank text deletes the draft",
         [](DraftKeeper& k, FakeClock& c) {
             // Spaces alone count as no text: the composer's text becomes empty and the save
             // carries no draft, which differs from the seeded one.
             k.seed("Dear client");
             k.textChanged("   ");
             c.advance(1500ms);
         },
         {std::nullopt}, ""},
        {"the restored draft typed back drops the pending save",
         [](DraftKeeper& k, FakeClock& c) {
             // The comma starts a wait, and typing the seeded text back ends it, as there is no
             // longer a difference to store.
             k.seed("Dear client");
             k.textChanged("Dear client,");
             k.textChanged("Dear client");
             c.advance(3000ms);
         },
         {}, "Dear client"},
        {"a saved text is not saved again",
         [](DraftKeeper& k, FakeClock& c) {
             k.textChanged("Hello");
             c.advance(1500ms);
             k.textChanged("Hello");
             c.advance(1500ms);
         },
         {"Hello"}, "Hello"},
        {"hiding the window saves a change at once, and only once",
         [](DraftKeeper& k, FakeClock& c) {
             // The flush does not wait for the quiet time. Advancing the clock afterwards shows
             // that the timer was dropped, and the second flush that the text already counts as
             // saved.
             k.textChanged("wait");
             k.flush();
             c.advance(3000ms);
             k.flush();
         },
         {"wait"}, "wait"},
        {"hiding the window with the restored draft saves nothing",
         [](DraftKeeper& k, FakeClock&) {
             k.seed("wait");
             k.flush();
         },
         {}, "wait"},
        {"without a dialog nothing is saved, the text is kept",
         [](DraftKeeper& k, FakeClock& c) {
             k.setWritable(false);
             k.textChanged("first SMS");
             c.advance(1500ms);
             k.flush();
         },
         {}, "first SMS"},
        {"a sent text leaves an empty composer and nothing to save",
         [](DraftKeeper& k, FakeClock& c) {
             // After `sent` the empty composer is the saved state, not the seeded "old draft".
             // Otherwise the empty text that follows would be stored as a deletion.
             k.seed("old draft");
             k.textChanged("Hi there");
             k.sent();
             c.advance(1500ms);
             k.textChanged("");
             c.advance(1500ms);
             k.flush();
         },
         {}, ""},
        {"a discarded text goes with its pending save",
         [](DraftKeeper& k, FakeClock& c) {
             k.textChanged("Hi there");
             k.discard();
             c.advance(1500ms);
         },
         {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one keeper, so its state is put back first: writable again, as one case
        // turns that off, and with an empty draft counted as saved.
        saves.clear();
        keeper.setWritable(true);
        keeper.seed("");
        c.steps(keeper, clock);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(keeper.text(), c.text);
        EXPECT_EQ(keeper.isPending(), c.pending);
        // The first case ends with a save still waiting. Left alone, it could fire when the next
        // case advances the same clock.
        keeper.cancel();
    }
}

TEST_F(DraftKeeperTest, ClosingGivesTheComposersDraftChangedOrNotAndSavesNothingLater)
{
    keeper.seed("Bye");
    EXPECT_EQ(keeper.closing(), Draft("Bye"));

    keeper.textChanged("See you");
    EXPECT_TRUE(keeper.isPending());
    // Here the draft is still waiting for its quiet time, and closing hands it over and drops the
    // wait. Advancing 5000 ms at the end, well past the 1500, finds no save.
    EXPECT_EQ(keeper.closing(), Draft("See you"));
    keeper.textChanged("   ");
    EXPECT_EQ(keeper.closing(), std::nullopt);
    clock.advance(5000ms);
    EXPECT_TRUE(saves.empty());
}

TEST_F(DraftKeeperTest, ASaveStoresTheTrimmedOutcomeAndCountsItSaved)
{
    struct Case {
        Draft text;
        Draft draft;
    };
    // Text with something in it keeps its outer spaces. Text of white space only becomes no draft,
    // the same as passing none.
    const Case cases[] = {{"  kept as typed ", "  kept as typed "}, {" \t\n", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        // Starts a wait with a different text, so the checks below show that `saving` both drops
        // it and replaces the composer's text.
        keeper.textChanged("pending");
        EXPECT_EQ(keeper.saving(c.text), c.draft);
        EXPECT_FALSE(keeper.isPending());
        EXPECT_EQ(keeper.text(), c.draft.value_or(""));
        keeper.flush();
        EXPECT_TRUE(saves.empty()) << "what was saved is not saved again";
    }
}

TEST(DraftStoreTest, StoresForTheDialogAndNoFailureReachesTheChatNorDoesTheChatsEnd)
{
    std::vector<std::pair<std::string, Draft>> stored;
    // Shared between the test and the store's function, so the completer still exists after the
    // store is destroyed and can be failed then.
    auto answer = std::make_shared<Completer<void>>();
    auto store = std::make_unique<DraftStore>([&, answer](std::string id, Draft draft) -> Task<void> {
        stored.emplace_back(std::move(id), std::move(draft));
        co_await *answer;
    });

    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the service fails" : "the service stores");
        *answer = Completer<void>();
        stored.clear();
        // The request is checked before anything is awaited, so `store` must call the service
        // right away and not when its task is first awaited.
        auto saving = store->store("d-1", Draft("hello"));
        EXPECT_EQ(stored, (std::vector<std::pair<std::string, Draft>>{{"d-1", Draft("hello")}})) << "asked at once";
        if (fails)
            answer->fail(std::make_exception_ptr(std::runtime_error("offline")));
        else
            answer->complete();
        EXPECT_NO_THROW(await(saving));
    }

    // The chat closes while its last save is on its way: the save ends on
    // its own, failing or not.
    *answer = Completer<void>();
    (void)store->store("d-1", std::nullopt);
    // The service's coroutine is still suspended on the answer at this point. Failing it
    // afterwards and running the posted work lets the save finish without its store.
    store.reset();
    answer->fail(std::make_exception_ptr(std::runtime_error("offline")));
    finishPostedWork();
    EXPECT_EQ(stored.back(), (std::pair<std::string, Draft>{"d-1", std::nullopt}));
}

} // namespace
} // namespace tvy::test
