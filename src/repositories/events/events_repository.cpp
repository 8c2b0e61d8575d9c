#include "repositories/events/events_repository.h"

#include "base/app_logs.h"
#include "data_providers/store/user_data_provider.h"

#include <stdexcept>

namespace tvy {

EventsRepository::EventsRepository(UserDataProvider& users, std::unique_ptr<DesktopEventsDataProvider> provider)
    : users_(users), provider_(std::move(provider))
{
}

EventsRepository::~EventsRepository() = default;

void EventsRepository::connect()
{
    log.d(this, "connect");
    const auto user = users_.getUser();
    if (!user)
        throw std::runtime_error("EventsRepository:connect no signed-in user");
    provider_->setup(user->id, user->ketuId);
    provider_->connect();
}

void EventsRepository::addListener(std::shared_ptr<EventsListener> listener)
{
    log.d(this, "addListener");
    provider_->addListener(std::move(listener));
}

void EventsRepository::removeListener(const std::shared_ptr<EventsListener>& listener)
{
    log.d(this, "removeListener");
    provider_->removeListener(listener);
}

void EventsRepository::dispose()
{
    log.d(this, "dispose");
    provider_->dispose(false);
}

void EventsRepository::destroy()
{
    log.d(this, "destroy");
    provider_->removeAllListeners();
    provider_->dispose(true);
}

} // namespace tvy
