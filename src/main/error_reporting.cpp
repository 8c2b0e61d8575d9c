#include "main/error_reporting.h"

#include "base/app_logs.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

namespace tvy {

namespace {
constexpr std::array<const char*, 1> kDroppedPhrases = {"invalid reason_phrase"};
constexpr std::array<const char*, 5> kDroppedTypes = {"RequestTimeout", "ConnectTimeout", "NoInternetConnection",
                                                      "UnexpectedError", "ReceiveTimeout"};
} // namespace

bool shouldSendReport(const ReportEvent& event)
{
    if (!event.exceptions || event.exceptions->empty())
        return true;
    const ReportedException& first = event.exceptions->front();
    if (!first.value)
        return true;
    std::string lower = *first.value;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* phrase : kDroppedPhrases)
        if (lower.find(phrase) != std::string::npos)
            return false;
    for (const char* type : kDroppedTypes)
        if (first.type == type)
            return false;
    return true;
}

std::optional<ReportTarget> parseDsn(const std::string& dsn)
{
    const QUrl url(QString::fromStdString(dsn), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    const QString key = url.userName();
    const QString project = url.path().section(QLatin1Char('/'), -1);
    if (key.isEmpty() || project.isEmpty() || url.host().isEmpty())
        return std::nullopt;
    QString base = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() > 0)
        base += QLatin1Char(':') + QString::number(url.port());
    const QString prefix = url.path().section(QLatin1Char('/'), 0, -2);
    ReportTarget t;
    t.envelopeUrl = (base + prefix + QStringLiteral("/api/") + project + QStringLiteral("/envelope/")).toStdString();
    t.authHeader = "Sentry sentry_version=7, sentry_client=telvoy/1.0, sentry_key=" + key.toStdString();
    return t;
}

EnvelopeErrorReporter::EnvelopeErrorReporter(ReportTarget target, nlohmann::ordered_json versionContext)
    : target_(std::move(target)), version_(std::move(versionContext)),
      network_(std::make_unique<QNetworkAccessManager>())
{
}

EnvelopeErrorReporter::~EnvelopeErrorReporter() = default;

void EnvelopeErrorReporter::captureException(std::string_view error, std::string_view stack)
{
    captureTyped("Error", error, stack);
}

void EnvelopeErrorReporter::captureTyped(std::string_view type, std::string_view error, std::string_view stack)
{
    ReportEvent event;
    event.exceptions = std::vector<ReportedException>{{std::string(type), std::string(error)}};
    event.stack = std::string(stack);
    send(event);
}

void EnvelopeErrorReporter::captureWithHint(std::string_view type, std::string_view error, std::string_view stack,
                                            std::string_view hintJson)
{
    ReportEvent event;
    event.exceptions = std::vector<ReportedException>{{std::string(type), std::string(error)}};
    event.stack = std::string(stack);
    event.hint = nlohmann::ordered_json::parse(hintJson, nullptr, false);
    if (event.hint->is_discarded())
        event.hint = nlohmann::ordered_json(std::string(hintJson));
    send(event);
}

void EnvelopeErrorReporter::capture(const std::exception& e, std::string_view stack)
{
    ReportEvent event;
    event.exceptions = std::vector<ReportedException>{{exceptionTypeName(e), std::string(e.what())}};
    event.stack = std::string(stack);
    send(event);
}

void EnvelopeErrorReporter::setUser(std::optional<ErrorReportingUser> user)
{
    if (!user) {
        user_.reset();
        return;
    }
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (const auto& [key, value] : user->data)
        data[key] = value;
    user_ = nlohmann::ordered_json{{"id", user->id}, {"username", user->username}, {"data", std::move(data)}};
}

std::string EnvelopeErrorReporter::envelope(const ReportEvent& event) const
{
    const std::string id = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::ordered_json item{{"event_id", id}, {"timestamp", now}, {"platform", "native"}, {"level", "error"}};
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    if (event.exceptions)
        for (const auto& ex : *event.exceptions) {
            nlohmann::ordered_json v{{"type", ex.type}};
            if (ex.value)
                v["value"] = *ex.value;
            values.push_back(std::move(v));
        }
    item["exception"] = {{"values", values}};
    item["contexts"] = {{"version", version_}};
    if (user_)
        item["user"] = *user_;
    if (!event.stack.empty())
        item["extra"] = {{"stack", event.stack}};
    if (event.hint)
        item["extra"]["hint"] = *event.hint;
    const std::string body = item.dump();
    nlohmann::ordered_json header{{"event_id", id}};
    nlohmann::ordered_json itemHeader{{"type", "event"}, {"length", body.size()}};
    return header.dump() + "\n" + itemHeader.dump() + "\n" + body + "\n";
}

void EnvelopeErrorReporter::send(const ReportEvent& event)
{
    if (!shouldSendReport(event))
        return;
    // A failure may be reported from a worker thread; the network access
    // lives on the thread that made the reporter.
    if (QThread::currentThread() != network_->thread()) {
        QMetaObject::invokeMethod(network_.get(), [this, event] { send(event); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(target_.envelopeUrl)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth", QByteArray::fromStdString(target_.authHeader));
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->post(request, QByteArray::fromStdString(envelope(event)));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        if (reply->error() != QNetworkReply::NoError)
            log.w("ErrorReporter", "envelope not delivered", reply->errorString().toStdString());
        reply->deleteLater();
    });
}

} // namespace tvy
