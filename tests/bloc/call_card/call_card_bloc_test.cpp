// The card controller over a scripted card repository and a real mini-CRM
// repository on the in-process fake platform: loading, the selection and
// draft rules, saves one at a time, the selection kept across a reload, a
// discard during a save, and the linked client.
#include "bloc/call_card/call_card_bloc.h"
#include "call_card_fakes.h"
#include "repositories/crm/mini_crm_repository.h"
#include "support/crm_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

using test::processEvents;
using test::spinUntil;
using Names = std::vector<std::string>;

struct Card {
    explicit Card(std::optional<std::int64_t> contactId = std::nullopt)
    {
        bloc = makeBloc<CallCardBloc>(repository, &miniCrm, "u-1", contactId);
        QObject::connect(bloc.get(), &CallCardBloc::presented, bloc.get(), [this] { ++saved; });
    }
    ~Card() { (void)bloc->close(); }
    void loaded()
    {
        bloc->load();
        ASSERT_TRUE(spinUntil([&] { return bloc->status() == CallCardBloc::Status::Loaded; }));
    }
    // Runs until the controller is idle with every held call released.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            repository.release();
            processEvents();
        }
    }
    const CallCardLoadedState& state() const { return std::get<CallCardLoadedState>(bloc->state()); }
    std::size_t miniCrmRequests() const
    {
        std::size_t n = 0;
        for (const auto& r : crm.fake.requests())
            n += r.path.contains("/contacts") ? 1 : 0;
        return n;
    }

    test::CrmFixture crm;
    MiniCrmRepository miniCrm{*crm.users, *crm.miniCrmProvider};
    test::ScriptedCallCards repository;
    std::unique_ptr<CallCardBloc> bloc;
    int saved = 0;
};

TEST(CallCardBloc, SelectionOnAFreshCardKeepsTheAgentsUnsavedChanges)
{
    struct Case {
        Names fresh, previous, selection, result;
    };
    const Case cases[] = {
        {{"A", "B"}, {"A", "B"}, {"A", "B"}, {"A", "B"}},           // nothing changed
        {{"A", "B", "X"}, {"A", "B"}, {"B", "C"}, {"B", "X", "C"}}, // A removed, C added, X set by another agent
        {{"B", "C"}, {"A", "B"}, {"B", "C"}, {"B", "C"}},           // the save went through
        {{}, {"A"}, {"A", "C"}, {"C"}},                             // A gone from the service: not brought back
        {{"A"}, {}, {}, {"A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectionOnFreshCard(c.fresh, c.previous, c.selection), c.result);
}

TEST(CallCardBloc, LoadsTheCardAndRetriesAfterAFailure)
{
    Card c;
    c.repository.failNextLoad = true;
    c.bloc->load();
    ASSERT_TRUE(spinUntil([&] { return c.bloc->status() == CallCardBloc::Status::Error; }));
    EXPECT_EQ(c.bloc->errorMessage(), "No internet connection");
    c.repository.hold = true;
    c.bloc->load(); // "Reload"
    processEvents();
    EXPECT_EQ(c.bloc->status(), CallCardBloc::Status::Loading);
    c.settle();
    ASSERT_EQ(c.bloc->status(), CallCardBloc::Status::Loaded);
    EXPECT_EQ(c.bloc->projectCategories(), (QStringList{"Sales", "Support", "Spam"}));
    EXPECT_EQ(c.bloc->selectedCategories(), (QStringList{"Sales"}));
    EXPECT_TRUE(c.bloc->hasSmsIntegration());
    for (const auto& call : c.repository.calls)
        if (call.what == "card")
            EXPECT_EQ(call.argument, "u-1");
    // No contact id: no client, and the mini-CRM is not asked.
    EXPECT_FALSE(c.bloc->hasClient());
    EXPECT_FALSE(c.bloc->contactId().isValid());
    EXPECT_EQ(c.miniCrmRequests(), 0u);
}

TEST(CallCardBloc, AFailedSmsQuestionOrClientReadStillLoadsTheCard)
{
    Card c(4242); // no such client on the fake
    c.repository.smsFails = true;
    c.loaded();
    EXPECT_FALSE(c.bloc->hasSmsIntegration());
    EXPECT_FALSE(c.bloc->hasClient());
    EXPECT_EQ(c.bloc->contactId().toLongLong(), 4242);
    EXPECT_GT(c.miniCrmRequests(), 0u);

    // A linked contact that cannot be read: the id is kept, no client.
    c.bloc->contactLinked(77);
    ASSERT_TRUE(spinUntil([&] { return c.bloc->contactId().toLongLong() == 77; }));
    EXPECT_FALSE(c.bloc->hasClient());
}

TEST(CallCardBloc, SelectionChangesFollowTheSelectionAsASet)
{
    Card c;
    c.loaded();
    EXPECT_FALSE(c.bloc->canSaveCategories());
    c.bloc->addCategory("Support");
    processEvents();
    EXPECT_TRUE(c.bloc->canSaveCategories());
    c.bloc->addCategory("Support"); // already selected: nothing changes
    c.bloc->removeCategory("Support");
    processEvents();
    EXPECT_FALSE(c.bloc->canSaveCategories()) << "back to the saved categories";
    c.bloc->removeCategory("Sales");
    c.bloc->addCategory("Sales");
    processEvents();
    EXPECT_FALSE(c.bloc->canSaveCategories()) << "the same set in another order";

    // A refreshed project list replaces the choices only.
    c.repository.publish({"Sales", "Refund"});
    processEvents();
    EXPECT_EQ(c.bloc->projectCategories(), (QStringList{"Sales", "Refund"}));
    EXPECT_EQ(c.bloc->selectedCategories(), (QStringList{"Sales"}));
}

TEST(CallCardBloc, ABlankCommentCannotBeSavedAndASavedOneEmptiesTheDraftOnce)
{
    Card c;
    c.loaded();
    c.bloc->changeComment("   \n ");
    processEvents();
    EXPECT_FALSE(c.bloc->canSaveComment());
    c.bloc->saveComment();
    processEvents();
    EXPECT_EQ(c.repository.count("saveComment"), 0u);

    c.bloc->changeComment("Wants a callback");
    processEvents();
    EXPECT_TRUE(c.bloc->canSaveComment());
    c.repository.hold = true;
    c.bloc->saveComment();
    c.bloc->saveComment(); // dropped: one runs
    processEvents();
    // While it saves, nothing can be saved or picked.
    EXPECT_TRUE(c.bloc->saving());
    EXPECT_FALSE(c.bloc->canSaveComment());
    EXPECT_FALSE(c.bloc->canSaveCategories());
    c.bloc->addCategory("Spam");
    c.bloc->saveCategories();
    processEvents();
    EXPECT_EQ(c.bloc->selectedCategories(), (QStringList{"Sales"}));
    c.settle();
    EXPECT_FALSE(c.bloc->saving());
    EXPECT_EQ(c.repository.count("saveComment"), 1u);
    EXPECT_EQ(c.repository.count("saveCategories"), 0u);
    EXPECT_EQ(c.bloc->commentDraft(), "");
    EXPECT_EQ(c.saved, 1);
    ASSERT_EQ(c.bloc->comments().size(), 1);
    EXPECT_EQ(c.bloc->comments().front().toMap().value("body"), "Wants a callback");
}

TEST(CallCardBloc, AFailedSaveShowsItsErrorUntilTheNextSaveOfItsKind)
{
    Card c;
    c.loaded();
    c.bloc->addCategory("Spam");
    c.repository.failNextSave = "Unable to save the call data";
    c.bloc->saveCategories();
    ASSERT_TRUE(spinUntil([&] { return !c.bloc->categoriesSaveError().isEmpty(); }));
    EXPECT_EQ(c.bloc->categoriesSaveError(), "Unable to save the call data");
    EXPECT_EQ(c.bloc->selectedCategories(), (QStringList{"Sales", "Spam"})) << "the selection stays";
    EXPECT_FALSE(c.bloc->saving());
    EXPECT_EQ(c.bloc->commentSaveError(), "");
    c.bloc->saveCategories();
    ASSERT_TRUE(spinUntil([&] { return c.bloc->categoriesSaveError().isEmpty() && !c.bloc->canSaveCategories(); }));
    EXPECT_EQ(c.repository.card.categories, (Names{"Sales", "Spam"}));

    c.bloc->changeComment("x");
    c.repository.failNextSave = "Server error";
    c.bloc->saveComment();
    ASSERT_TRUE(spinUntil([&] { return !c.bloc->commentSaveError().isEmpty(); }));
    EXPECT_EQ(c.bloc->commentDraft(), "x") << "a failed comment stays in the draft";
    EXPECT_EQ(c.saved, 0);
}

TEST(CallCardBloc, SavedCategoriesWithAFailedReloadKeepTheSavedSelection)
{
    Card c;
    c.loaded();
    c.bloc->addCategory("Support");
    c.bloc->removeCategory("Sales");
    processEvents();
    c.repository.failNextLoad = true; // the reload after the save
    c.bloc->saveCategories();
    ASSERT_TRUE(spinUntil([&] { return !c.bloc->saving() && c.repository.count("card") == 2; }));
    processEvents();
    EXPECT_EQ(c.state().card.categories, (Names{"Support"}));
    EXPECT_EQ(c.bloc->selectedCategories(), (QStringList{"Support"}));
    EXPECT_FALSE(c.bloc->canSaveCategories());
    EXPECT_EQ(c.bloc->categoriesSaveError(), "");
    EXPECT_EQ(c.bloc->status(), CallCardBloc::Status::Loaded);
}

TEST(CallCardBloc, DiscardingDuringASaveWaitsForItThenResetsTheDraft)
{
    Card c;
    c.loaded();
    c.bloc->addCategory("Support");
    c.bloc->changeComment("draft");
    processEvents();
    c.repository.hold = true;
    c.bloc->saveCategories();
    processEvents();
    ASSERT_TRUE(c.bloc->saving());
    c.bloc->discardDraft();
    processEvents();
    EXPECT_EQ(c.bloc->commentDraft(), "draft") << "the discard waits for the save";
    c.settle();
    EXPECT_FALSE(c.bloc->saving());
    EXPECT_EQ(c.bloc->commentDraft(), "");
    EXPECT_EQ(c.bloc->selectedCategories(), (QStringList{"Sales", "Support"})) << "the saved selection";
    EXPECT_FALSE(c.bloc->canSaveCategories());
}

} // namespace
} // namespace tvy
