/*
 * Sends the user's settings to the backend as one JSON-RPC call and turns the answer into a bool.
 * The parameters come from the builder inherited from CloudSettingsDataProvider, and every failure
 * except cancellation leaves through fail().
 */
#include "data_providers/settings/backend_cloud_settings_data_provider.h"

namespace tvy {

BackendCloudSettingsDataProvider::BackendCloudSettingsDataProvider(RoleAddress tvyBackendApi,
                                                                   std::function<std::string()> appVersion,
                                                                   std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(tvyBackendApi)), appVersion_(std::move(appVersion))
{
}

Task<bool> BackendCloudSettingsDataProvider::saveSettingsToCloud(const std::string& login, const Settings& settings,
                                                                 std::optional<std::int64_t> regionId)
{
    logCall("saveSettingsToCloud", {{"login", login}, {"platform", kPlatform}});
    // Carries a caught exception out of its handler. The success path returns inside the try, so
    // fail() below is reached only with this set.
    std::exception_ptr failure;
    try {
        const QString base = base_();
        Json params = saveSettingsParams(login, settings, regionId, appVersion_());
        // The document is shown as "***" in the request log.
        std::vector<std::string> hidden{"/settings"};
        const ApiResponse response =
            co_await apiClient().rpc(QString::fromLatin1(kMethod), base, std::move(params), {}, std::move(hidden));
        const auto result = response.data.find("result");
        // find() on an answer that is no object gives end(), so that case fails here too, as does
        // a "result" of null or 1.
        if (result == response.data.end() || !result->is_boolean())
            throw UnableToProcess();
        co_return result->get<bool>();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    fail("saveSettingsToCloud", failure);
}

} // namespace tvy
