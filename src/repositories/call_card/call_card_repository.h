#pragma once

// The call cards and the project's call categories. The category list is
// kept for the run once read; a generation counter makes a refresh that a
// clear overtook drop its answer, so a signed-out agent's list never comes
// back. Every refreshed list is announced with projectCategoriesUpdates (no
// replay: a listener sees only lists refreshed after it connected). Cards,
// saves and the SMS question always reach the services.

#include "models/call_card/call_card.h"
#include "platform/async/completer.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace tvy {

class CallCardDataProvider;
class MessengerAPIDataProvider;
class UserDataProvider;

class CallCardRepository : public QObject {
    Q_OBJECT
public:
    // Any of the three may be null only in a test double that overrides
    // what would use it.
    CallCardRepository(UserDataProvider* users, CallCardDataProvider* provider, MessengerAPIDataProvider* messenger,
                       QObject* parent = nullptr);
    ~CallCardRepository() override;

    virtual Task<CallCard> getCallCard(std::string uniqueId);
    // A comment of blanks ends without a request.
    virtual Task<void> saveComment(std::string comment, std::string uniqueId);
    // Sends the whole selection and then the card's names no longer
    // selected; the same set of names sends nothing.
    virtual Task<void> saveCategories(std::vector<std::string> cardCategories, std::vector<std::string> selected,
                                      std::string uniqueId);
    // Waits for the refresh started last, if any; never starts one.
    virtual Task<std::vector<std::string>> projectCategories();
    virtual Task<bool> hasSmsIntegration();

    Task<void> refreshProjectCategories();
    void clearProjectCategories();

    // The change list for a card's categories and a selection (empty when
    // both hold the same names).
    static std::vector<CallCategoryChange> categoryChanges(const std::vector<std::string>& cardCategories,
                                                           const std::vector<std::string>& selected);

Q_SIGNALS:
    void projectCategoriesUpdates(const std::vector<std::string>& categories);

protected:
    // For test doubles that script the list.
    void publishProjectCategories(std::vector<std::string> categories);

private:
    Task<void> runRefresh(int generation, Completer<void> done);

    UserDataProvider* users_;
    CallCardDataProvider* provider_;
    MessengerAPIDataProvider* messenger_;
    std::vector<std::string> projectCategories_;
    std::optional<Completer<void>> pending_;
    int generation_ = 0;
    Lifetime lifetime_;
};

} // namespace tvy
