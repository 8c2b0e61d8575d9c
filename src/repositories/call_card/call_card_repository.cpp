#include "repositories/call_card/call_card_repository.h"

#include "base/app_logs.h"
#include "data_providers/api_data_providers/messenger_api_data_provider.h"
#include "data_providers/backend/call_card_data_provider.h"
#include "data_providers/store/user_data_provider.h"

#include <algorithm>
#include <cctype>

namespace tvy {

namespace {

User requireCardUser(UserDataProvider* users)
{
    if (!users)
        throw std::logic_error("no signed-in user");
    return users->requireUser();
}

std::vector<std::string> uniqueInOrder(const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const auto& n : names)
        if (std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    return out;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string trimmed(const std::string& s)
{
    const auto first = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    const auto last = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c) != 0; });
    return first < last.base() ? std::string(first, last.base()) : std::string();
}

} // namespace

CallCardRepository::CallCardRepository(UserDataProvider* users, CallCardDataProvider* provider,
                                       MessengerAPIDataProvider* messenger, QObject* parent)
    : QObject(parent), users_(users), provider_(provider), messenger_(messenger)
{
}

CallCardRepository::~CallCardRepository() { lifetime_.end(); }

Task<CallCard> CallCardRepository::getCallCard(std::string uniqueId)
{
    log.d(this, "getCallCard: uniqueId:" + uniqueId);
    const User user = requireCardUser(users_);
    co_return co_await provider_->getCallCard(user.id, user.userId, std::move(uniqueId), user.kongAuthKey);
}

Task<void> CallCardRepository::saveComment(std::string comment, std::string uniqueId)
{
    log.d(this, "saveComment: uniqueId:" + uniqueId);
    std::string text = trimmed(comment);
    if (text.empty())
        co_return;
    const User user = requireCardUser(users_);
    co_await provider_->saveCallComment(user.id, user.userId, std::move(uniqueId), std::move(text), user.kongAuthKey);
}

std::vector<CallCategoryChange> CallCardRepository::categoryChanges(const std::vector<std::string>& cardCategories,
                                                                    const std::vector<std::string>& selected)
{
    const std::vector<std::string> card = uniqueInOrder(cardCategories);
    const std::vector<std::string> chosen = uniqueInOrder(selected);
    const bool same = card.size() == chosen.size() &&
                      std::all_of(card.begin(), card.end(), [&](const auto& n) { return contains(chosen, n); });
    std::vector<CallCategoryChange> changes;
    if (same)
        return changes;
    for (const auto& name : chosen)
        changes.push_back({false, name});
    for (const auto& name : card)
        if (!contains(chosen, name))
            changes.push_back({true, name});
    return changes;
}

Task<void> CallCardRepository::saveCategories(std::vector<std::string> cardCategories,
                                              std::vector<std::string> selected, std::string uniqueId)
{
    log.d(this, "saveCategories: uniqueId:" + uniqueId);
    std::vector<CallCategoryChange> changes = categoryChanges(cardCategories, selected);
    if (changes.empty())
        co_return;
    const User user = requireCardUser(users_);
    co_await provider_->setCallCategories(user.id, user.userId, std::move(uniqueId), std::move(changes),
                                          user.kongAuthKey);
}

Task<std::vector<std::string>> CallCardRepository::projectCategories()
{
    if (pending_ && !pending_->isCompleted()) {
        Completer<void> pending = *pending_;
        co_await pending;
    }
    co_return projectCategories_;
}

Task<void> CallCardRepository::refreshProjectCategories()
{
    Completer<void> done;
    pending_ = done;
    (void)runRefresh(generation_, done);
    co_await done;
}

Task<void> CallCardRepository::runRefresh(int generation, Completer<void> done)
{
    co_await bindTo(lifetime_.ref());
    log.d(this, "refreshProjectCategories");
    try {
        const User user = requireCardUser(users_);
        std::vector<std::string> names = co_await provider_->getProjectCategories(user.id, user.kongAuthKey);
        if (generation == generation_)
            publishProjectCategories(std::move(names));
    } catch (const Cancelled&) {
        done.complete();
        throw;
    } catch (const std::exception& e) {
        log.w(this, std::string("refreshProjectCategories: ") + e.what());
    }
    done.complete();
}

void CallCardRepository::publishProjectCategories(std::vector<std::string> categories)
{
    projectCategories_ = std::move(categories);
    emit projectCategoriesUpdates(projectCategories_);
}

void CallCardRepository::clearProjectCategories()
{
    ++generation_;
    if (pending_)
        pending_->complete();
    pending_.reset();
    projectCategories_.clear();
}

Task<bool> CallCardRepository::hasSmsIntegration()
{
    log.d(this, "hasSmsIntegration");
    const User user = requireCardUser(users_);
    const auto integrations = co_await messenger_->getActiveSMSIntegrations(user.kongAuthKey, user.id);
    co_return !integrations.empty();
}

} // namespace tvy

#include "moc_call_card_repository.cpp"
