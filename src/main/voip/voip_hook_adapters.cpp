/*
 * Thin adapters through which the engine reaches the application's services. Calls are passed on
 * to the service held by reference, and results come back unchanged. The two subscribing methods
 * return a function that ends the subscription. None of the adapters owns its service, so each
 * service has to outlive its adapter.
 */
#include "main/voip/voip_hook_adapters.h"

#include "app/shell/app_deep_linking.h"
#include "app/shell/notifications/desktop_notifications_manager.h"
#include "repositories/auth/authentication_repository.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/sip/sip_ua_repository.h"

namespace tvy {

std::function<void()> DeepLinkListenInLinks::subscribe(std::function<void(const ListenInLink&)> onLink)
{
    const auto id = links_.addVoIPSpyCallHandler(
        [onLink = std::move(onLink)](const std::string& number, const std::string& spyId,
                                     const std::optional<std::string>& clientId) {
            onLink(ListenInLink{number, spyId, clientId});
        });
    // Captures the link service itself rather than this adapter, so the function still works after
    // the adapter is gone, but not after the service is. Until it is called, the handler stays
    // registered.
    return [&links = links_, id] { links.removeVoIPSpyCallHandler(id); };
}

bool SipUaCalls::isInitialized() const
{
    return repository_.isInitialized();
}

void SipUaCalls::callToSpy(const std::string& spyId)
{
    repository_.callToSpy(spyId);
}

Task<bool> SipUaCalls::switchTurnServer(std::shared_ptr<calls::CallSession> call, nlohmann::ordered_json options,
                                        std::vector<std::string> avoid)
{
    return repository_.switchTurnServer(std::move(call), std::move(options), std::move(avoid));
}

Task<CRMCallData> VistrelInfoCallerLookup::getCallerDataFromCRM(std::string number)
{
    co_return co_await repository_.getCallerDataFromCRM(std::move(number));
}

Task<void> DesktopCallNotificationUpdater::updateBody(std::string id, std::string body)
{
    return manager_.updateBody(std::move(id), std::move(body));
}

std::function<void()> AuthenticationRemoteSettings::subscribeChanges(std::function<void()> onChanged)
{
    // With the repository as context object, Qt drops the connection when the repository is
    // destroyed.
    auto connection = QObject::connect(&authentication_, &AuthenticationRepository::remoteVoIPSettingsChanged,
                                       &authentication_, std::move(onChanged));
    return [connection] { QObject::disconnect(connection); };
}

Task<void> AuthenticationRemoteSettings::refreshTurnCredentials()
{
    // Calling an empty std::function would throw; without a refresher the task just completes.
    if (refreshTurn_)
        co_await refreshTurn_();
}

} // namespace tvy
