#pragma once

// What signing in and out asks of services that come later (the support chat,
// the window manager). Each hook does nothing until one is installed.

#include "platform/async/task.h"

#include <functional>

namespace tvy {

struct User;

struct AuthenticationHooks {
    // The support chat's login and logout of the user.
    std::function<Task<void>(const User&)> supportChatLogin;
    std::function<Task<void>()> supportChatLogout;
    // Lets the window close again after a logout.
    std::function<void(bool)> setPreventClose;
};

// The process-wide hooks (main thread).
AuthenticationHooks& authenticationHooks();

} // namespace tvy
