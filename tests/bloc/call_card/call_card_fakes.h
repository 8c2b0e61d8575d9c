#pragma once

// A call-card repository whose answers the test gives one by one: each call
// waits until the test releases it when `hold` is set.

#include "base/api_exception.h"
#include "platform/async/completer.h"
#include "repositories/call_card/call_card_repository.h"

#include <deque>
#include <string>
#include <vector>

namespace tvy::test {

class ScriptedCallCards final : public CallCardRepository {
public:
    ScriptedCallCards() : CallCardRepository(nullptr, nullptr, nullptr) {}

    struct Call {
        std::string what; // "card", "categories", "saveCategories", "saveComment", "sms"
        std::string argument;
    };
    std::vector<Call> calls;
    CallCard card{{}, {"Sales"}, {}};
    std::vector<std::string> categories{"Sales", "Support", "Spam"};
    bool sms = true;
    bool smsFails = false;
    // Answered at once unless held; a held call waits for release().
    bool hold = false;
    // The next save fails with this message ("" none).
    std::string failNextSave;
    // The next card read fails.
    bool failNextLoad = false;

    Task<CallCard> getCallCard(std::string uniqueId) override
    {
        calls.push_back({"card", uniqueId});
        co_await wait();
        if (failNextLoad) {
            failNextLoad = false;
            throw NoInternetConnection();
        }
        co_return card;
    }
    Task<std::vector<std::string>> projectCategories() override
    {
        calls.push_back({"categories", {}});
        co_return categories;
    }
    Task<bool> hasSmsIntegration() override
    {
        calls.push_back({"sms", {}});
        if (smsFails)
            throw NoInternetConnection();
        co_return sms;
    }
    Task<void> saveCategories(std::vector<std::string> cardCategories, std::vector<std::string> selected,
                              std::string) override
    {
        std::string joined;
        for (const auto& c : selected)
            joined += (joined.empty() ? "" : ",") + c;
        calls.push_back({"saveCategories", joined});
        co_await wait();
        failIfAsked();
        for (const CallCategoryChange& change : categoryChanges(cardCategories, selected)) {
            std::erase(card.categories, change.name);
            if (!change.isDeleted)
                card.categories.push_back(change.name);
        }
    }
    Task<void> saveComment(std::string text, std::string) override
    {
        calls.push_back({"saveComment", text});
        co_await wait();
        failIfAsked();
        card.comments.push_back({"Agent", "2024-03-10 10:00:00", text});
    }
    // The project's list refreshed.
    void publish(std::vector<std::string> names)
    {
        categories = names;
        publishProjectCategories(std::move(names));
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
    std::size_t count(const std::string& what) const
    {
        std::size_t n = 0;
        for (const auto& c : calls)
            n += c.what == what ? 1 : 0;
        return n;
    }

private:
    Task<void> wait()
    {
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
        throw ErrorResponse(message);
    }
    std::deque<Completer<void>> waiting_;
};

} // namespace tvy::test
