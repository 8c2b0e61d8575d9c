// Paging a chat's history back in time: where a page is asked from, one page
// at a time, the end of the history, and how pages join the shown messages.
#include "bloc/bloc/history_pager.h"

#include "history_messages.h"

#include "platform/async/completer.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy::test {
namespace {

using Messages = HistoryPager::Messages;

// A history page as the service gives it. `isLast` stays false unless a test says that nothing
// older exists.
MessengerDialogChat chat(Messages messages, bool isLast = false)
{
    MessengerDialogChat c;
    c.messages = std::move(messages);
    c.isLastMessages = isLast;
    return c;
}

TEST(HistoryPagerTest, PagesFromTheOldestMessageAndStopsAtTheEndOfTheHistory)
{
    // The anchor is the oldest item that is a message, so trailing events are skipped: in m-4,
    // m-3, e-2, e-1 it is m-3. With events only, or with nothing, there is none.
    const struct {
        const char* name;
        Messages history; // newest first
        std::optional<std::string> anchor;
    } anchors[] = {
        {"a message last", {message("m-3"), event("e-2"), message("m-1")}, "m-1"},
        {"events below the oldest message", {message("m-4"), message("m-3"), event("e-2"), event("e-1")}, "m-3"},
        {"events only", {event("e-2"), event("e-1")}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : anchors) {
        EXPECT_EQ(HistoryPager::anchorOf(c.history), c.anchor) << c.name;
        // Asked from the oldest item rather than not at all.
        const std::string oldest = c.history.empty() ? "" : c.history.back().id;
        EXPECT_EQ(HistoryPager::anchorOrOldest(c.history), c.anchor.value_or(oldest)) << c.name;
    }

    // The loader is only there to build a pager. `canLoad` is asked about the given chat, so no
    // page is requested here.
    const HistoryPager pager([](std::string) -> Task<MessengerDialogChat> { co_return MessengerDialogChat{}; });
    const struct {
        const char* name;
        MessengerDialogChat shown;
        bool canLoad;
    } ends[] = {
        {"more to come", chat({message("m-2"), message("m-1")}), true},
        {"the service said it was all", chat({message("m-2"), message("m-1")}, true), false},
        {"nothing shown", chat({}), false},
    };
    for (const auto& c : ends)
        EXPECT_EQ(pager.canLoad(c.shown), c.canLoad) << c.name;
}

TEST(HistoryPagerTest, OnePageAtATimeWhateverTheFirstOneEndsWith)
{
    std::vector<std::string> asked;
    Completer<MessengerDialogChat> answer;
    // Suspends until the test completes `answer`, which holds the first load open while the second
    // is tried.
    HistoryPager pager([&](std::string before) -> Task<MessengerDialogChat> {
        asked.push_back(before);
        co_return co_await answer;
    });
    const MessengerDialogChat shown = chat({message("m-3"), message("m-2")});

    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the page fails" : "the page comes");
        asked.clear();
        // A fresh completer for each round, as the previous one has been used up. The loader
        // refers to the variable itself, so the next load waits on the new one.
        answer = Completer<MessengerDialogChat>();
        auto first = pager.load("m-2");
        // Loading is already flagged when `load` returns, before any page has come. That is what
        // lets the second request be turned away.
        EXPECT_TRUE(pager.isLoading());
        EXPECT_FALSE(pager.canLoad(shown));
        // A second request while the page is on its way asks nothing.
        auto second = pager.load("m-2");
        // The refused request is finished at once and gives no page. It neither waits for the
        // first one nor shares its result.
        EXPECT_TRUE(second.isDone());
        EXPECT_EQ(await(second), std::nullopt);
        EXPECT_EQ(asked, std::vector<std::string>{"m-2"});

        if (fails) {
            answer.fail(std::make_exception_ptr(std::runtime_error("offline")));
            // The failure is passed on to whoever awaits the load, and the checks after the
            // branches show that the pager is free again all the same.
            EXPECT_THROW(await(first), std::runtime_error);
        } else {
            answer.complete(chat({message("m-1")}, true));
            const auto page = await(first);
            ASSERT_TRUE(page);
            EXPECT_EQ(ids(page->messages), std::vector<std::string>{"m-1"});
            EXPECT_TRUE(page->isLastMessages);
        }
        EXPECT_FALSE(pager.isLoading());
        // True even after a page marked as the last one, because `canLoad` goes by the chat it is
        // given, and `shown` was not changed by that page.
        EXPECT_TRUE(pager.canLoad(shown));
    }
}

TEST(HistoryPagerTest, ARequestsDoneIsCalledOnceWhenItEnds)
{
    int calls = 0;
    auto done = std::make_shared<std::function<void()>>([&] { ++calls; });
    {
        // Both endings go at the closing brace, in reverse order of declaration. They share one
        // function, so the first to be destroyed calls it and the other must find nothing left to
        // call.
        const HistoryPager::Ending first{done};
        const HistoryPager::Ending second{done};
    }
    EXPECT_EQ(calls, 1) << "two endings of one request";
    { const HistoryPager::Ending none{nullptr}; }
    { const HistoryPager::Ending empty{std::make_shared<std::function<void()>>()}; }
    // Neither a null pointer nor an empty function may be called. Calling an empty `std::function`
    // would throw.
    EXPECT_EQ(calls, 1);
}

TEST(HistoryPagerTest, PagesJoinTheShownHistoryOlderBelowNewerAbove)
{
    const Messages shown{message("m-3"), message("m-2")};
    EXPECT_EQ(ids(HistoryPager::withOlder(shown, {message("m-1"), event("e-0")})),
              (std::vector<std::string>{"m-3", "m-2", "m-1", "e-0"}));

    // The pages join only if the fresh one starts with something new and reaches the newest shown
    // message. With m-5, m-4, m-3 fresh over m-3, m-2, m-1 shown, they meet at m-3, which is kept
    // once. In the other rows nothing is merged.
    const struct {
        const char* name;
        Messages shown;
        Messages fresh;
        std::optional<std::vector<std::string>> merged; // none: the fresh page stands alone
    } newer[] = {
        {"newer messages above the loaded pages", {message("m-3"), message("m-2"), message("m-1")},
         {message("m-5"), message("m-4"), message("m-3")}, std::vector<std::string>{"m-5", "m-4", "m-3", "m-2", "m-1"}},
        {"nothing newer", shown, {message("m-3"), message("m-2")}, std::nullopt},
        {"the fresh page does not reach the shown messages", shown, {message("m-9"), message("m-8")}, std::nullopt},
        {"nothing shown", {}, {message("m-1")}, std::nullopt},
    };
    for (const auto& c : newer) {
        SCOPED_TRACE(c.name);
        const auto merged = HistoryPager::withNewer(c.shown, c.fresh);
        // Keeps the dereferences below valid: past this line either both values exist or neither
        // does.
        ASSERT_EQ(merged.has_value(), c.merged.has_value());
        if (merged)
            EXPECT_EQ(ids(*merged), *c.merged);
    }
}

} // namespace
} // namespace tvy::test
