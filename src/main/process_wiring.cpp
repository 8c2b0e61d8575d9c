#include "main/process_wiring.h"

#include "api/api_client_hooks.h"
#include "base/app_config.h"
#include "app/internet/app_internet_connection_checker.h"
#include "app/shell/app_deep_linking.h"
#include "app/shell/app_version.h"
#include "app/shell/app_window_manager.h"
#include "data_providers/auth/google_sign_in.h"
#include "data_providers/backend/version_data_providers.h"
#include "base/env/app_stage.h"
#include "platform/sip/transport.h"
#include "repositories/auth/authentication_hooks.h"
#include "platform/sip/user_agent.h"
#include "services/intercom/intercom_service.h"
#include "services/network_quality/api_client_network_hooks.h"
#include "services/sip/webrtc_media_handler.h"

#include <memory>
#include <optional>

namespace tvy {

void routeOauthReturns()
{
    static std::optional<AppDeepLinking::HandlerId> route;
    if (route)
        appDeepLinking().removeOauthHandler(*route);
    route = appDeepLinking().addOauthHandler([](const std::string& code, const std::string& state) {
        oauthRedirectHandlers().dispatch(code, state);
    });
}

void installBackendHooks()
{
    installApiClientNetworkHooks();
    apiClientEnvironment().appFullName = [] { return QString::fromStdString(appVersion().fullName()); };
    // Made on the first address lookup, for the rest of the run.
    static std::unique_ptr<ClientIpDataProvider> clientIp;
    appInternetChecker->setClientIpFetcher([]() -> Task<std::optional<std::string>> {
        if (!clientIp)
            clientIp = std::make_unique<ClientIpDataProvider>([] {
                return QString::fromStdString(appConfig().stage().tvyBackendApi());
            });
        return clientIp->getClientIp();
    });
}

void installSupportChatIdentity()
{
    authenticationHooks().supportChatLogin = [](const User& user) -> Task<void> {
        IntercomService::loginUser(user);
        co_return;
    };
    authenticationHooks().supportChatLogout = []() -> Task<void> {
        IntercomService::logoutUser();
        co_return;
    };
}

void installLogoutCloseGuard()
{
    authenticationHooks().setPreventClose = [](bool flag) { appWindowManager().setPreventClose(flag); };
}

RepositoryScope::Options repositoryOptions()
{
    RepositoryScope::Options options;
    options.sipUserAgent = [] { return appVersion().sipUserAgent(); };
    options.sipAgents = [](const sip::WebSocketSettings& ws) {
        return std::make_unique<sip::UserAgent>(sip::makeWebSocketTransport(ws), webRtcMediaFactory());
    };
    return options;
}

} // namespace tvy
