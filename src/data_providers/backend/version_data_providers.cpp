#include "data_providers/backend/version_data_providers.h"

namespace tvy {

using json = nlohmann::ordered_json;

NewVersionSeverity NewVersionSeverity::fromString(std::string_view severity, std::optional<std::string> version)
{
    Kind kind = Kind::none;
    if (severity == "minor")
        kind = Kind::minor;
    else if (severity == "major")
        kind = Kind::major;
    else if (severity == "critical")
        kind = Kind::critical;
    else if (severity == "block")
        kind = Kind::block;
    if (kind == Kind::none)
        return none();
    return NewVersionSeverity{kind, std::move(version)};
}

const NewVersionSeverity& NewVersionSeverity::none()
{
    static const NewVersionSeverity value{};
    return value;
}

TVYVersionAPIDataProvider::TVYVersionAPIDataProvider(RoleAddress tvyBackendApi, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(tvyBackendApi))
{
}

Task<std::pair<std::string, std::optional<std::string>>> TVYVersionAPIDataProvider::checkTVYVersion(
    std::string appName, std::string branchName, std::string version, std::string commitHash, std::string platform)
{
    logCall("checkTVYVersion", {{"appName", appName},
                                {"branchName", branchName},
                                {"version", version},
                                {"commitHash", commitHash},
                                {"platform", platform}});
    std::exception_ptr failure;
    try {
        json params = json::object();
        params["appName"] = appName;
        params["branchName"] = branchName;
        params["version"] = version;
        params["commitHash"] = commitHash;
        params["platform"] = platform;
        const ApiResponse response = co_await apiClient().rpc("checkVersion", base_(), std::move(params));
        const json result = response.data.is_object() ? response.data.value("result", json()) : json();
        if (result == false)
            co_return std::pair<std::string, std::optional<std::string>>{"none", std::nullopt};
        // A missing or mistyped severity is a type mismatch (UnableToProcess).
        std::string severity = result.at("severity").get<std::string>();
        std::optional<std::string> offered;
        if (auto it = result.find("version"); it != result.end() && !it->is_null())
            offered = it->get<std::string>();
        co_return std::pair<std::string, std::optional<std::string>>{std::move(severity), std::move(offered)};
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    fail("checkTVYVersion", failure);
}

ClientIpDataProvider::ClientIpDataProvider(RoleAddress tvyBackendApi, std::unique_ptr<ApiClient> client)
    : APIDataProvider(std::move(client)), base_(std::move(tvyBackendApi))
{
}

Task<std::optional<std::string>> ClientIpDataProvider::getClientIp()
{
    logCall("getClientIp");
    std::exception_ptr failure;
    try {
        const ApiResponse response = co_await apiClient().rpc("getClientIP", base_(), json::object());
        const json result = response.data.is_object() ? response.data.value("result", json()) : json();
        if (result.is_null())
            co_return std::nullopt;
        const std::string text = result.get<std::string>();
        co_return text.substr(0, text.find(','));
    } catch (const Cancelled&) {
        throw; // not a failure, and this object may be gone
    } catch (...) {
        failure = std::current_exception();
    }
    fail("getClientIp", failure);
}

} // namespace tvy
