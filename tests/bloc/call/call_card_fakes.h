#pragma once

// A call-card repository whose answers the test gives one by one: each call
// waits until the test completes or fails it.

#include "base/api_exception.h"
#include "bloc/call/call_card_repository.h"
#include "platform/async/completer.h"

#include <deque>
#include <string>
#include <vector>

namespace tvy::test {

class ScriptedCallCards final : public CallCardRepository {
public:
    struct Call {
        std::string what; // "card", "categories", "saveCategories", "saveComment"
        std::string argument;
    };
    std::vector<Call> calls;
    CallCard card{{"Sales"}, {}};
    std::vector<std::string> projectCategories{"Sales", "Support", "Spam"};
    // Answered at once unless held; a held call waits for release().
    bool hold = false;
    // The next save fails with this message ("" none).
    std::string failNextSave;

    Task<CallCard> getCard(std::string uniqueId) override
    {
        calls.push_back({"card", uniqueId});
        co_await wait();
        co_return card;
    }
    Task<std::vector<std::string>> getProjectCategories() override
    {
        calls.push_back({"categories", {}});
        co_await wait();
        co_return projectCategories;
    }
    Task<void> saveCategories(std::string, std::vector<std::string> categories) override
    {
        std::string joined;
        for (const auto& c : categories)
            joined += (joined.empty() ? "" : ",") + c;
        calls.push_back({"saveCategories", joined});
        co_await wait();
        failIfAsked();
        card.categories = categories;
    }
    Task<void> saveComment(std::string, std::string text) override
    {
        calls.push_back({"saveComment", text});
        co_await wait();
        failIfAsked();
        card.comments.push_back({text, "Agent", 1});
    }
    // Lets every waiting call go on.
    void release()
    {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& w : waiting)
            w.complete();
    }
    std::size_t waiting() const { return waiting_.size(); }
    // The next load fails.
    bool failNextLoad = false;

private:
    Task<void> wait()
    {
        if (failNextLoad && calls.back().what == "card") {
            failNextLoad = false;
            throw ApiException("No internet connection");
        }
        if (!hold)
            co_return;
        Completer<void> c;
        waiting_.push_back(c);
        co_await c;
    }
    void failIfAsked()
    {
        if (failNextSave.empty())
            return;
        const std::string message = failNextSave;
        failNextSave.clear();
        throw ApiException(message.c_str());
    }
    std::deque<Completer<void>> waiting_;
};

} // namespace tvy::test
