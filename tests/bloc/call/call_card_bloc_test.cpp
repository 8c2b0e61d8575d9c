#include "bloc/call/call_card_bloc.h"
#include "call_card_fakes.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

using test::processEvents;
using test::spinUntil;

struct Card {
    test::ScriptedCallCards repository;
    std::unique_ptr<CallCardBloc> bloc = makeBloc<CallCardBloc>(repository, "u-1");
    int saved = 0;
    Card()
    {
        QObject::connect(bloc.get(), &CallCardBloc::presented, bloc.get(), [this] { ++saved; });
    }
    ~Card() { bloc->close(); }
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
};

TEST(CallCardBloc, LoadsTheCardAndTheProjectsCategoriesAndRetriesAfterAFailure)
{
    Card c;
    c.repository.failNextLoad = true;
    c.bloc->load();
    ASSERT_TRUE(spinUntil([&] { return c.bloc->status() == CallCardBloc::Status::Error; }));
    EXPECT_FALSE(c.bloc->errorMessage().isEmpty());
    c.repository.hold = true;
    c.bloc->load(); // "Retry"
    processEvents();
    EXPECT_EQ(c.bloc->status(), CallCardBloc::Status::Loading);
    c.settle();
    EXPECT_EQ(c.bloc->status(), CallCardBloc::Status::Loaded);
    EXPECT_EQ(c.bloc->projectCategories(), (QStringList{"Sales", "Support", "Spam"}));
    EXPECT_EQ(c.bloc->selectedCategories(), (QStringList{"Sales"}));
    EXPECT_EQ(c.repository.calls.front().argument, "u-1");
}

TEST(CallCardBloc, SaveCategoriesFollowsTheSelectionAsASet)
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
}

TEST(CallCardBloc, ABlankCommentCannotBeSavedAndASavedOneEmptiesTheDraft)
{
    Card c;
    c.loaded();
    c.bloc->changeComment("   \n ");
    processEvents();
    EXPECT_FALSE(c.bloc->canSaveComment());
    c.bloc->saveComment();
    processEvents();
    EXPECT_EQ(c.repository.calls.size(), 2u) << "nothing saved";

    c.bloc->changeComment("Wants a callback");
    processEvents();
    EXPECT_TRUE(c.bloc->canSaveComment());
    c.repository.hold = true;
    c.bloc->saveComment();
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
    EXPECT_EQ(c.bloc->commentDraft(), "");
    EXPECT_EQ(c.saved, 1);
    ASSERT_EQ(c.bloc->comments().size(), 1);
    EXPECT_EQ(c.bloc->comments().front().toMap().value("text"), "Wants a callback");
}

TEST(CallCardBloc, AFailedSaveShowsItsErrorUntilALaterSuccess)
{
    Card c;
    c.loaded();
    c.bloc->addCategory("Spam");
    c.repository.failNextSave = "Server error";
    c.bloc->saveCategories();
    ASSERT_TRUE(spinUntil([&] { return !c.bloc->categoriesSaveError().isEmpty(); }));
    EXPECT_FALSE(c.bloc->saving());
    EXPECT_EQ(c.bloc->commentSaveError(), "");
    c.bloc->saveCategories();
    ASSERT_TRUE(spinUntil([&] { return c.bloc->categoriesSaveError().isEmpty() && !c.bloc->canSaveCategories(); }));
    EXPECT_EQ(c.repository.card.categories, (std::vector<std::string>{"Sales", "Spam"}));

    c.bloc->changeComment("x");
    c.repository.failNextSave = "Server error";
    c.bloc->saveComment();
    ASSERT_TRUE(spinUntil([&] { return !c.bloc->commentSaveError().isEmpty(); }));
    EXPECT_EQ(c.bloc->commentDraft(), "x") << "a failed comment stays in the draft";
    EXPECT_EQ(c.saved, 0);
}

TEST(CallCardBloc, DiscardingDuringASaveWaitsForItThenPutsTheSavedStateBack)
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
