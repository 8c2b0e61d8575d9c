#pragma once

// Base of every backend data provider. Each provider owns its own client, so
// the headers one provider sets never reach another.
//
// Calling convention of every operation:
//   logCall("getThing", {{"id", id}});
//   try { ...rpc...; co_return result; }
//   catch (const Cancelled&) { throw; } // the provider may be gone: touch nothing
//   catch (...) { failure = std::current_exception(); }
//   fail("getThing", failure); // logs at level e, throws the ApiException

#include "api/api_client.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvy {

// The base address of a configuration role, read at each call (the
// configuration may change between calls).
using RoleAddress = std::function<QString()>;

class APIDataProvider {
public:
    explicit APIDataProvider(std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());
    virtual ~APIDataProvider();

    ApiClient& apiClient() const { return *client_; }

    // "yyyy-MM-dd" of the local date `daysPeriod` × 24 hours ago.
    std::string getDateFrom(int daysPeriod) const;

protected:
    // Logs at level d: the operation, a colon, then " name:value" per argument.
    void logCall(std::string_view operation, const std::vector<std::pair<std::string, std::string>>& args = {}) const;
    // Logs the failure at level e under the operation's name and throws the
    // ApiException of it (a cancellation goes on as it is).
    [[noreturn]] void fail(std::string_view operation, std::exception_ptr failure) const;
    // The completed response's body, or throws its ApiException.
    static const nlohmann::ordered_json& bodyOf(const ApiResponse& response);

private:
    std::unique_ptr<ApiClient> client_;
};

} // namespace tvy
