#pragma once

// RpcCaller over the backend client: one JSON-RPC call to the address of a
// configuration role, answering the envelope's "result".

#include "api/api_client.h"
#include "api/api_data_provider.h"
#include "services/sip/call_statistics.h"

namespace tvy {

class ApiRpcCaller final : public RpcCaller {
public:
    ApiRpcCaller(ApiClient& client, RoleAddress address) : client_(client), address_(std::move(address)) {}

    Task<nlohmann::ordered_json> rpc(std::string method, nlohmann::ordered_json params) override
    {
        ApiResponse response = co_await client_.rpc(QString::fromStdString(method), address_(), std::move(params));
        if (response.status == ApiResponseStatus::error)
            response.rethrow();
        if (!response.data.is_object())
            co_return nlohmann::ordered_json();
        auto it = response.data.find("result");
        co_return it == response.data.end() ? nlohmann::ordered_json() : *it;
    }

private:
    ApiClient& client_;
    RoleAddress address_;
};

} // namespace tvy
