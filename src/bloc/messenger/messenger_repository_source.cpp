/*
 * Answers for the user from the user repository and runs media removal detached, where a failure
 * is logged and not returned to the caller.
 */
#include "bloc/messenger/messenger_repository_source.h"

#include "base/app_logs.h"
#include "repositories/media/media_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

std::optional<User> MessengerRepositorySource::getUser() { return users_.getUser(); }

void MessengerRepositorySource::removeMedia(std::string dialogId)
{
    // Passed as parameters, which the coroutine frame keeps; captures would die with the temporary
    // lambda. media is a reference, so the repository must outlive the task.
    detach([](MediaRepository& media, std::string id) -> Task<void> {
        try {
            co_await media.removeMedia(std::move(id));
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            log.e("MessengerBloc", "removeMedia", e);
        }
    }(media_, std::move(dialogId)));
}

} // namespace tvy
