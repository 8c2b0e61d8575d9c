/*
 * Supplies the shared steps of a backend operation: logging the call, unwrapping the response and
 * turning a failure into an ApiException. An operation logs first, reads its answer through
 * bodyOf() and hands a caught failure to fail(), which does not return. Log records are tagged
 * with the object, so they show the concrete provider's type name.
 */
#include "api/api_data_provider.h"

#include "base/app_logs.h"
#include "platform/async/clock.h"

#include <QDateTime>

namespace tvy {

APIDataProvider::APIDataProvider(std::unique_ptr<ApiClient> client) : client_(std::move(client)) {}
APIDataProvider::~APIDataProvider() = default;

std::string APIDataProvider::getDateFrom(int daysPeriod) const
{
    log.d(this, "getDateFrom: daysPeriod:" + std::to_string(daysPeriod));
    const auto now = clock().systemNow();
    // Steps of exactly 24 hours, not calendar days: across a clock change a time near midnight can
    // land on the neighbouring date.
    const auto from = now - std::chrono::hours(24) * daysPeriod;
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(from.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

void APIDataProvider::logCall(std::string_view operation,
                              const std::vector<std::pair<std::string, std::string>>& args) const
{
    if (!log.isEnabled())
        return;
    std::string text(operation);
    text += ":";
    for (const auto& [name, value] : args)
        text += " " + name + ":" + value;
    log.d(this, text);
}

void APIDataProvider::fail(std::string_view operation, std::exception_ptr failure) const
{
    if (isCancellation(failure))
        std::rethrow_exception(failure);
    log.e(this, operation, LogError(failure));
    std::rethrow_exception(ApiResponse::error(failure).exception);
}

const nlohmann::ordered_json& APIDataProvider::bodyOf(const ApiResponse& response)
{
    // The returned reference points into `response`, so the response must outlive its use.
    if (response.status == ApiResponseStatus::error)
        response.rethrow();
    return response.data;
}

} // namespace tvy
