#include "main/voip/sign_in_voip_account.h"

#include "repositories/auth/authentication_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

std::optional<User> SignInVoIPAccount::currentUser()
{
    return users_.getUser();
}

Task<void> SignInVoIPAccount::logoutForSipConflict()
{
    co_await authentication_.logout(LogoutInitiator::sipConflict);
}

} // namespace tvy
