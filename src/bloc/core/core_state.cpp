// The events carry whole rule messages.
#include <nlohmann/json.hpp>

#include "bloc/core/core_state.h"

#include <stdexcept>

namespace tvy {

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

int CoreState::messengersBadge() const
{
    const auto it = navigationMenuNotifyValues.find(0);
    return it == navigationMenuNotifyValues.end() ? 0 : it->second;
}

int CoreState::statusEquivalentId() const
{
    return int(appStatus.isCustom() ? appStatus.regularStatusEquivalent().id : appStatus.id);
}

CoreState CoreState::initial(const std::optional<User>& user, const Settings& settings)
{
    if (!user)
        throw std::logic_error("the main window needs a signed-in user");
    CoreState state;
    state.user = *user;
    state.appStatus = user->appStatus;
    state.pageTitle = coreNavigationTitle(2);
    state.lastCheckVersionTime = clock().systemNow();
    state.lang = settings.applicationSettings.lang;
    state.selectedAudioInput = settings.notificationsAndSoundsSettings.audioInput;
    state.selectedAudioOutput = settings.notificationsAndSoundsSettings.audioOutput;
    return state;
}

} // namespace tvy
