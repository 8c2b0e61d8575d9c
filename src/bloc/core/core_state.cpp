// The events carry whole rule messages.
#include <nlohmann/json.hpp>

#include "bloc/core/core_state.h"

#include <stdexcept>

namespace tvy {

// Index 2, the tab a new CoreState starts on, has no case of its own: it and any index other than
// 0, 1, 3 and 4 give "Dialer".
std::string coreNavigationTitle(int navigationIndex)
{
    switch (navigationIndex) {
    case 0: return "Messengers";
    case 1: return "Call History";
    case 3: return "Clients on site";
    case 4: return "Contact book";
    default: return "Dialer";
    }
}

CoreState CoreState::initial(const std::optional<User>& user, const Settings& settings)
{
    if (!user)
        throw std::logic_error("the main window needs a signed-in user");
    CoreState state;
    state.user = *user;
    // Must match the default of navigationIndex, which stays untouched here.
    state.pageTitle = coreNavigationTitle(2);
    state.lang = settings.applicationSettings.lang;
    return state;
}

} // namespace tvy
