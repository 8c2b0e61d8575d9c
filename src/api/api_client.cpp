#include "api/api_client.h"

#include "api/api_client_hooks.h"
#include "api/api_masking.h"
#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "platform/async/awaitables.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <set>

namespace tvy {

namespace {

constexpr const char* kApiClientTag = "ApiClient";
constexpr int kMaxErrorCount = 3;

std::set<ApiClient*>& liveClients()
{
    static std::set<ApiClient*> clients;
    return clients;
}

QString defaultFullName()
{
    return QStringLiteral("linux %1 %2").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
}

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void mergeHeader(ApiHeaders& into, const QByteArray& name, const QByteArray& value)
{
    for (auto& [n, v] : into) {
        if (sameName(n, name)) {
            v = value;
            return;
        }
    }
    into.emplace_back(name, value);
}

// Whether `url` is a request to the service at `base`: same origin, and a path
// at or below the base path.
bool isUnder(const QUrl& url, const QUrl& base)
{
    if (url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0 ||
        url.host().compare(base.host(), Qt::CaseInsensitive) != 0)
        return false;
    auto defaultPort = [](const QUrl& u) {
        const QString s = u.scheme().toLower();
        return u.port(s == QLatin1String("https") || s == QLatin1String("wss") ? 443 : 80);
    };
    if (defaultPort(url) != defaultPort(base))
        return false;
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    if (basePath.isEmpty())
        return true;
    const QString path = url.path();
    return path == basePath || path.startsWith(basePath + u'/');
}

const char* verbWord(int verb)
{
    static const char* words[] = {"get", "delete", "post", "put"};
    return words[verb];
}

TransportError::Kind kindOf(QNetworkReply::NetworkError e)
{
    using K = TransportError::Kind;
    switch (e) {
    case QNetworkReply::OperationCanceledError:
        return K::cancel;
    case QNetworkReply::SslHandshakeFailedError:
        return K::badCertificate;
    case QNetworkReply::TimeoutError:
        return K::receiveTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return K::connectionError;
    default:
        return K::unknown;
    }
}

// Watches one reply for the three time-outs: until the request starts going
// out (connect), while its body goes out (send), and between pieces of the
// answer (receive). Progress only notes the phase and the time; one timer
// checks the deadline when it fires and re-arms itself for the rest. A
// time-out aborts the reply and names its kind.
class TimeoutWatch {
public:
    explicit TimeoutWatch(QNetworkReply* reply) : reply_(reply), last_(clock().steadyNow())
    {
        timer_.startSingleShot(ApiClient::kConnectTimeout, [this] { check(); });
        conns_[0] = QObject::connect(reply, &QNetworkReply::uploadProgress, [this](qint64 sent, qint64 total) {
            if (phase_ == TransportError::Kind::connectionTimeout && sent > 0 && sent < total)
                note(TransportError::Kind::sendTimeout);
        });
        conns_[1] = QObject::connect(reply, &QNetworkReply::requestSent, [this] { receiving(); });
        conns_[2] = QObject::connect(reply, &QNetworkReply::metaDataChanged, [this] { receiving(); });
        conns_[3] = QObject::connect(reply, &QNetworkReply::downloadProgress, [this](qint64, qint64) { receiving(); });
    }
    ~TimeoutWatch()
    {
        for (auto& c : conns_)
            QObject::disconnect(c);
    }
    bool timedOut() const { return timedOut_; }
    TransportError::Kind kind() const { return phase_; }

private:
    static Millis limitOf(TransportError::Kind phase)
    {
        switch (phase) {
        case TransportError::Kind::sendTimeout:
            return ApiClient::kSendTimeout;
        case TransportError::Kind::receiveTimeout:
            return ApiClient::kReceiveTimeout;
        default:
            return ApiClient::kConnectTimeout;
        }
    }
    void receiving() { note(TransportError::Kind::receiveTimeout); }
    void note(TransportError::Kind phase)
    {
        phase_ = phase;
        last_ = clock().steadyNow();
    }
    void check()
    {
        const SteadyTime due = last_ + limitOf(phase_);
        const SteadyTime now = clock().steadyNow();
        if (now < due) {
            timer_.startSingleShot(std::chrono::duration_cast<Millis>(due - now) + Millis{1}, [this] { check(); });
            return;
        }
        timedOut_ = true;
        // Aborting finishes the reply at once; let the awaiting request
        // resume outside this callback.
        QMetaObject::invokeMethod(reply_, [r = reply_] { r->abort(); }, Qt::QueuedConnection);
    }

    QNetworkReply* reply_;
    Timer timer_;
    SteadyTime last_;
    TransportError::Kind phase_ = TransportError::Kind::connectionTimeout;
    bool timedOut_ = false;
    QMetaObject::Connection conns_[4];
};

// Stops an answer that announces more than the cap, or grows past it while it
// arrives, so that a server cannot make the program hold more than that. The
// abort is queued like the time-out's.
class SizeWatch {
public:
    SizeWatch(QNetworkReply* reply, qint64 cap) : reply_(reply), cap_(cap)
    {
        conns_[0] = QObject::connect(reply, &QNetworkReply::metaDataChanged, [this] {
            check(reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        });
        conns_[1] = QObject::connect(reply, &QNetworkReply::downloadProgress,
                                     [this](qint64 got, qint64 total) { check(std::max(got, total)); });
    }
    ~SizeWatch()
    {
        for (auto& c : conns_)
            QObject::disconnect(c);
    }
    bool exceeded() const { return exceeded_; }

private:
    void check(qint64 size)
    {
        if (exceeded_ || size <= cap_)
            return;
        exceeded_ = true;
        QMetaObject::invokeMethod(reply_, [r = reply_] { r->abort(); }, Qt::QueuedConnection);
    }

    QNetworkReply* reply_;
    qint64 cap_;
    bool exceeded_ = false;
    QMetaObject::Connection conns_[2];
};

// Deletes the reply once the request is done with it, unless its manager
// (and with it the reply) went first.
class ReplyGuard {
public:
    explicit ReplyGuard(QNetworkReply* reply) : reply_(reply) {}
    ~ReplyGuard()
    {
        if (reply_)
            reply_->deleteLater();
    }
    ReplyGuard(const ReplyGuard&) = delete;
    ReplyGuard& operator=(const ReplyGuard&) = delete;

private:
    QPointer<QNetworkReply> reply_;
};

// The answer as JSON, or as text when it is no JSON. An answer over the cap
// or nested too deep fails (JsonLimitError: unprocessable data).
nlohmann::ordered_json decodeBody(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty())
        return nullptr;
    auto parsed = json_input::parseOrDiscard(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                             std::size_t(ApiClient::kMaxAnswerBytes));
    if (parsed.is_discarded())
        return bytes.toStdString(); // not JSON: kept as text
    return parsed;
}

} // namespace

ApiClientEnvironment& apiClientEnvironment()
{
    static ApiClientEnvironment env;
    return env;
}

std::string toString(ApiResponseStatus status)
{
    return status == ApiResponseStatus::completed ? "ApiResponseStatus.completed" : "ApiResponseStatus.error";
}

ApiClient::ApiClient() : nam_(std::make_unique<QNetworkAccessManager>())
{
    const auto& env = apiClientEnvironment();
    const QString fullName = env.appFullName ? env.appFullName() : defaultFullName();
    defaults_ = {
        {"user-agent", QByteArray("JsSIP ") + fullName.toUtf8()},
        {"Content-Type", "application/json; charset=UTF-8"},
    };
    std::optional<QString> proxy;
    if (env.debugProxy) {
        proxy = env.debugProxy();
    } else if (const AppDebug& debug = AppDebug::instance(); debug.debugLevel() == DebugLevel::admin) {
        if (const auto& configured = debug.debugProxy())
            proxy = QString::fromStdString(*configured);
    }
    {
        if (proxy && !proxy->isEmpty()) {
            const QUrl parsed = QUrl::fromUserInput(*proxy);
            nam_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, parsed.host(), quint16(parsed.port(8888))));
            log.d(kApiClientTag, "debug proxy: PROXY " + proxy->toStdString() + ";");
        }
    }
    draw_ = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
    liveClients().insert(this);
}

ApiClient::~ApiClient()
{
    // Requests still running end as cancelled from here on, before the
    // manager and the replies go.
    lifetime_.end();
    liveClients().erase(this);
}

void ApiClient::setRandomSource(std::function<int(int)> draw) { draw_ = std::move(draw); }

bool ApiClient::isSecretHeader(const QByteArray& name)
{
    return api_masking::isSecretName(name.toStdString());
}

void ApiClient::setHeaders(const ApiHeaders& headers)
{
    for (const auto& header : headers) {
        const QByteArray& name = header.first;
        const QByteArray& value = header.second;
        if (isSecretHeader(name)) {
            log.e(kApiClientTag, "setHeaders: refused header without its service: " + name.toStdString(),
                  "a secret header must name the base address it belongs to");
            continue;
        }
        auto it = std::find_if(userHeaders_.begin(), userHeaders_.end(),
                               [&](const ScopedHeader& h) { return !h.base && sameName(h.name, name); });
        if (it != userHeaders_.end())
            it->value = value;
        else
            userHeaders_.push_back({name, value, std::nullopt, QUrl()});
    }
}

void ApiClient::setHeaders(const ApiHeaders& headers, const QString& baseUrl)
{
    for (const auto& header : headers) {
        const QByteArray& name = header.first;
        const QByteArray& value = header.second;
        auto it = std::find_if(userHeaders_.begin(), userHeaders_.end(), [&](const ScopedHeader& h) {
            return h.base && *h.base == baseUrl && sameName(h.name, name);
        });
        if (it != userHeaders_.end())
            it->value = value;
        else
            userHeaders_.push_back({name, value, baseUrl, QUrl(baseUrl)});
    }
}

void ApiClient::clearUserHeaders() { userHeaders_.clear(); }

void ApiClient::clearUserHeadersOfAllClients()
{
    for (ApiClient* c : liveClients())
        c->clearUserHeaders();
}

ApiHeaders ApiClient::headersFor(const QString& url) const
{
    ApiHeaders out = defaults_;
    std::optional<QUrl> target;
    for (const auto& h : userHeaders_) {
        if (h.base) {
            if (!target)
                target.emplace(url);
            if (!isUnder(*target, h.baseUrl))
                continue;
        }
        mergeHeader(out, h.name, h.value);
    }
    return out;
}

std::string ApiClient::requestTimeText(Millis elapsed)
{
    const auto ms = elapsed.count();
    return std::to_string((ms / 1000) % 60) + "." + std::to_string(ms % 1000);
}

Task<ApiResponse> ApiClient::get(QString url, ApiHeaders headers)
{
    return request(Verb::get, std::move(url), std::nullopt, std::move(headers));
}
Task<ApiResponse> ApiClient::del(QString url, ApiHeaders headers)
{
    return request(Verb::del, std::move(url), std::nullopt, std::move(headers));
}
Task<ApiResponse> ApiClient::post(QString url, nlohmann::ordered_json data, ApiHeaders headers)
{
    return request(Verb::post, std::move(url), std::move(data), std::move(headers));
}
Task<ApiResponse> ApiClient::put(QString url, nlohmann::ordered_json data, ApiHeaders headers)
{
    return request(Verb::put, std::move(url), std::move(data), std::move(headers));
}

Task<ApiResponse> ApiClient::request(Verb verb, QString url, std::optional<nlohmann::ordered_json> data,
                                     ApiHeaders extra, std::vector<std::string> hidden)
{
    // A request, once started, runs to its answer even when the handler that
    // awaits it is cancelled: the counter and the timing stay true. It ends
    // only with the client: a client freed during the back-off or the wait
    // for the answer wakes the request, which ends as cancelled without
    // touching the client.
    return withStopToken({}, [&] {
        return doRequest(verb, std::move(url), std::move(data), std::move(extra), std::move(hidden));
    });
}

Task<void> ApiClient::delayOnError()
{
    if (errorCount_ == 0)
        co_return;
    log.d(kApiClientTag, "_delayOnError");
    Millis wait = std::chrono::seconds(draw_(2 * errorCount_) + 1);
    if (const auto* reach = apiClientEnvironment().reachability) {
        if (auto verdict = reach->lastVerdict(); verdict && !*verdict)
            wait = std::max<Millis>(wait, std::chrono::seconds(5));
    }
    co_await delay(wait);
}

Task<ApiResponse> ApiClient::doRequest(Verb verb, QString url, std::optional<nlohmann::ordered_json> data,
                                       ApiHeaders extra, std::vector<std::string> hidden)
{
    co_await bindTo(lifetime_);
    const char* word = verbWord(int(verb));
    // A copy: the failure line is written after awaits, when the client may be gone.
    const std::vector<std::string> personalKeys = personalKeys_;
    auto head = [&] {
        std::string text = std::string(word) + " >> url:" + api_masking::loggableUrl(url).toStdString();
        if (data)
            text += " data:" + api_masking::loggableHiding(*data, hidden, personalKeys).dump();
        return text;
    };
    if (log.isEnabled())
        log.d(kApiClientTag, head());

    std::exception_ptr failure;
    std::optional<SteadyTime> started;
    bool timedOut = false;
    try {
        co_await delayOnError();

        QNetworkRequest req{QUrl(url)};
        for (const auto& [name, value] : headersFor(url))
            req.setRawHeader(name, value);
        for (const auto& [name, value] : extra)
            req.setRawHeader(name, value);
        // Never follow a redirect to another origin: the request's headers
        // would go along.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

        const QByteArray body = data ? QByteArray::fromStdString(data->dump()) : QByteArray();
        started = clock().steadyNow();
        QNetworkReply* raw = nullptr;
        switch (verb) {
        case Verb::get:
            raw = nam_->get(req);
            break;
        case Verb::del:
            raw = nam_->deleteResource(req);
            break;
        case Verb::post:
            raw = nam_->post(req, body);
            break;
        case Verb::put:
            raw = nam_->put(req, body);
            break;
        }
        QByteArray answer;
        {
            ReplyGuard guard(raw);
            TimeoutWatch watch(raw);
            SizeWatch size(raw, kMaxAnswerBytes);
            co_await tvy::signal(raw, &QNetworkReply::finished);

            const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (watch.timedOut()) {
                timedOut = true;
                throw TransportError(watch.kind(), "time-out");
            }
            if (size.exceeded())
                throw json_input::JsonLimitError("answer larger than " + std::to_string(kMaxAnswerBytes) + " bytes");
            if (statusAttr.isValid()) {
                const int status = statusAttr.toInt();
                if (status < 200 || status > 299)
                    throw TransportError(TransportError::Kind::badResponse, "HTTP status " + std::to_string(status),
                                         status);
            }
            if (raw->error() != QNetworkReply::NoError)
                throw TransportError(kindOf(raw->error()), raw->errorString().toStdString());
            answer = raw->readAll();
        }
        // A large answer is decoded on a worker: megabytes take a good part of
        // a second to parse (seconds on a slow machine), which the window's
        // thread would spend frozen. A small one is decoded here, sooner than
        // a worker would take it up.
        nlohmann::ordered_json decoded;
        if (answer.size() > kDecodedHereBytes) {
            decoded = co_await onWorker([answer = std::move(answer), hook = apiClientEnvironment().decodingAnswer] {
                if (hook)
                    hook();
                return decodeBody(answer);
            });
        } else {
            decoded = decodeBody(answer);
        }
        const Millis elapsed = std::chrono::duration_cast<Millis>(clock().steadyNow() - *started);
        if (auto* timing = apiClientEnvironment().timing)
            timing->recordApiCall(elapsed, false, false, false, url);
        if (log.isEnabled())
            log.d(kApiClientTag, std::string(word) + " << url:" + api_masking::loggableUrl(url).toStdString() +
                            " time:" + requestTimeText(elapsed));
        errorCount_ = 0;

        if ((verb == Verb::post || verb == Verb::put) && decoded.is_object()) {
            if (auto it = decoded.find("error"); it != decoded.end()) {
                const auto& error = *it;
                const auto code = error.contains("code") ? error.at("code") : nlohmann::ordered_json();
                if (code == 32404 || code == -32000) {
                    if (log.isEnabled())
                        log.d(kApiClientTag, std::string(word) + " error ignored:" + api_masking::loggable(error).dump());
                } else {
                    const auto message = error.contains("message") ? error.at("message") : nlohmann::ordered_json();
                    log.w(kApiClientTag, std::string(word) + " error:" +
                                    (message.is_string() ? message.get<std::string>() : message.dump()));
                }
            }
        }
        co_return ApiResponse::completed(std::move(decoded));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }

    if (started) {
        if (auto* timing = apiClientEnvironment().timing) {
            const Millis elapsed = std::chrono::duration_cast<Millis>(clock().steadyNow() - *started);
            timing->recordApiCall(elapsed, true, false, timedOut, url);
        }
    }
    log.e(kApiClientTag, head() + " error", LogError(failure));
    errorCount_ = std::min(kMaxErrorCount, errorCount_ + 1);
    co_return ApiResponse::error(failure);
}

Task<ApiResponse> ApiClient::rpc(QString method, QString url, nlohmann::ordered_json params, ApiHeaders headers,
                                 std::vector<std::string> hiddenParams)
{
    nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
    envelope["id"] = "1";
    envelope["jsonrpc"] = "2.0";
    envelope["method"] = method.toStdString();
    envelope["params"] = params.is_null() ? nlohmann::ordered_json::object() : std::move(params);

    for (auto& pointer : hiddenParams)
        pointer.insert(0, "/params");
    ApiResponse response =
        co_await request(Verb::post, std::move(url), std::move(envelope), std::move(headers), std::move(hiddenParams));
    if (response.status == ApiResponseStatus::error && response.exception)
        response.rethrow();
    if (response.data.is_object()) {
        if (auto it = response.data.find("error"); it != response.data.end()) {
            std::string message = "Unknown error";
            std::optional<int> code;
            if (it->is_object()) {
                if (auto m = it->find("message"); m != it->end() && m->is_string())
                    message = m->get<std::string>();
                if (auto c = it->find("code"); c != it->end())
                    code = json_input::wholeNumber<int>(*c);
            }
            log.w(kApiClientTag, "rpc error method:" + method.toStdString() +
                            " code:" + (code ? std::to_string(*code) : std::string("null")) + " message:" + message);
            throw ErrorResponse(message, code);
        }
    }
    co_return response;
}

} // namespace tvy
