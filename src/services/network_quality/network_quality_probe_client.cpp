#include "services/network_quality/network_quality_probe_client.h"

#include "app/internet/app_internet_connection_checker.h"
#include "app/network_quality/network_quality_interceptor.h"
#include "base/api_exception.h"
#include "platform/async/awaitables.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace tvy {

NetworkQualityProbeClient::NetworkQualityProbeClient(std::string pingUrl, AppNetworkQualityMonitor* monitor,
                                                     Millis timeout)
    : url_(std::move(pingUrl)), monitor_(monitor), timeout_(timeout),
      nam_(std::make_unique<QNetworkAccessManager>())
{
}

NetworkQualityProbeClient::~NetworkQualityProbeClient() = default;

std::unique_ptr<NetworkQualityProbeClient> NetworkQualityProbeClient::forPlatform()
{
    return std::make_unique<NetworkQualityProbeClient>(appInternetChecker->config().fallbackUrl);
}

Task<void> NetworkQualityProbeClient::runProbe()
{
    const NetworkQualityInterceptor interceptor(/*isProbe*/ true, monitor_);
    QNetworkRequest request{QUrl(QString::fromStdString(url_))};
    request.setTransferTimeout(int(timeout_.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::int64_t start = interceptor.onRequest();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(nam_->get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    co_await signal(reply.get(), &QNetworkReply::finished);

    // Any HTTP status is an answer: the line worked.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        interceptor.onResponse(start, url_);
        co_return;
    }
    const auto error = reply->error();
    // The transfer time-out aborts the reply, which reads as a cancel.
    const bool timedOut =
        error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError;
    interceptor.onError(start, timedOut, url_);
    if (timedOut)
        throw ConnectTimeout();
    throw NoInternetConnection();
}

} // namespace tvy
