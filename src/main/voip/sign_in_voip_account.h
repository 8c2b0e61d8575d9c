#pragma once

// The call engine's view of the signed-in agent: the stored user and the
// sign-out that a registration conflict asks for.

#include "bloc/voip/voip_ports.h"

namespace tvy {

class AuthenticationRepository;
class UserRepository;

class SignInVoIPAccount final : public VoIPAccount {
public:
    SignInVoIPAccount(UserRepository& users, AuthenticationRepository& authentication)
        : users_(users), authentication_(authentication)
    {
    }
    std::optional<User> currentUser() override;
    Task<void> logoutForSipConflict() override;

private:
    UserRepository& users_;
    AuthenticationRepository& authentication_;
};

} // namespace tvy
