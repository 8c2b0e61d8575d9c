#pragma once

// Where the in-call category block reads and writes a call's card: its saved
// categories and earlier comments, keyed by the call's reports id, and the
// project's categories. Failures come as exceptions whose message is meant
// for the agent.

#include "platform/async/task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvy {

struct CallComment {
    std::string text;
    std::string author;
    std::int64_t createdAt = 0; // s since the epoch
    bool operator==(const CallComment&) const = default;
};

struct CallCard {
    std::vector<std::string> categories;
    std::vector<CallComment> comments;
    bool operator==(const CallCard&) const = default;
};

class CallCardRepository {
public:
    virtual ~CallCardRepository() = default;
    virtual Task<CallCard> getCard(std::string uniqueId) = 0;
    virtual Task<std::vector<std::string>> getProjectCategories() = 0;
    virtual Task<void> saveCategories(std::string uniqueId, std::vector<std::string> categories) = 0;
    virtual Task<void> saveComment(std::string uniqueId, std::string text) = 0;
};

} // namespace tvy
