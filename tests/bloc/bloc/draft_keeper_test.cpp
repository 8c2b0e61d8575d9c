// The composer's draft of a chat on the fake clock: when a change is saved,
// what counts as saved already, and what sending, discarding and closing
// leave behind.
#include "bloc/bloc/draft_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using Draft = std::optional<std::string>;

class DraftKeeperTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override { setClock(nullptr); }

    FakeClock clock;
    std::vector<Draft> saves;
    // Stores as a chat controller does: the keeper learns what was saved.
    DraftKeeper keeper{1500, [this](Draft draft) {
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
             k.textChanged("Dear cl");
             c.advance(1000ms);
             k.textChanged("Dear client");
             c.advance(1499ms);
         },
         {}, "Dear client", true},
        {"saved at the end of the quiet time",
         [](DraftKeeper& k, FakeClock& c) {
             k.textChanged("Dear cl");
             c.advance(1000ms);
             k.textChanged("Dear client");
             c.advance(1500ms);
         },
         {"Dear client"}, "Dear client"},
        {"a blank text deletes the draft",
         [](DraftKeeper& k, FakeClock& c) {
             k.seed("Dear client");
             k.textChanged("   ");
             c.advance(1500ms);
         },
         {std::nullopt}, ""},
        {"the restored draft typed back drops the pending save",
         [](DraftKeeper& k, FakeClock& c) {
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
        saves.clear();
        keeper.setWritable(true);
        keeper.seed("");
        c.steps(keeper, clock);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(keeper.text(), c.text);
        EXPECT_EQ(keeper.isPending(), c.pending);
        keeper.cancel();
    }
}

TEST_F(DraftKeeperTest, ClosingGivesTheComposersDraftChangedOrNotAndSavesNothingLater)
{
    keeper.seed("Bye");
    EXPECT_EQ(keeper.closing(), Draft("Bye"));

    keeper.textChanged("See you");
    EXPECT_TRUE(keeper.isPending());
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
    const Case cases[] = {{"  kept as typed ", "  kept as typed "}, {" \t\n", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        keeper.textChanged("pending");
        EXPECT_EQ(keeper.saving(c.text), c.draft);
        EXPECT_FALSE(keeper.isPending());
        EXPECT_EQ(keeper.text(), c.draft.value_or(""));
        keeper.flush();
        EXPECT_TRUE(saves.empty()) << "what was saved is not saved again";
    }
}

} // namespace
} // namespace tvy::test
