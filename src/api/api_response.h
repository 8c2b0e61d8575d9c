#pragma once

#include "base/api_exception.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

namespace tvy {

enum class ApiResponseStatus { completed, error };

// "ApiResponseStatus.completed" / "ApiResponseStatus.error".
std::string toString(ApiResponseStatus status);

// The outcome of one backend call: the decoded body, or the ApiException of
// its failure.
class ApiResponse {
public:
    static ApiResponse completed(nlohmann::ordered_json data)
    {
        ApiResponse r;
        r.status = ApiResponseStatus::completed;
        r.data = std::move(data);
        return r;
    }
    // Keeps an ApiException as it is; maps any other failure to one.
    static ApiResponse error(std::exception_ptr error)
    {
        ApiResponse r;
        r.status = ApiResponseStatus::error;
        r.exception = ApiException::toApiException(std::move(error));
        return r;
    }

    // The failure as an ApiException (nullptr when completed).
    const ApiException* apiException() const { return ApiException::get(exception); }
    // Throws the stored ApiException (only for a failed response).
    [[noreturn]] void rethrow() const { std::rethrow_exception(exception); }

    ApiResponseStatus status = ApiResponseStatus::completed;
    nlohmann::ordered_json data; // null when the call failed
    std::exception_ptr exception;
};

} // namespace tvy
