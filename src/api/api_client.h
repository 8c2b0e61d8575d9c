#pragma once

// The one HTTP client under every backend data provider. REST verbs never
// fail (every outcome is an ApiResponse); rpc fails with an ApiException.
// Around every request: a back-off wait after failures, timing, and logging in
// which secrets are masked.

#include "api/api_response.h"
#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace tvy {

// Header name and value, in the order given.
using ApiHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

class ApiClient {
public:
    static constexpr Millis kConnectTimeout{20000};
    static constexpr Millis kSendTimeout{20000};
    static constexpr Millis kReceiveTimeout{20000};
    // The largest answer taken: room for the longest unpaged lists (a large
    // project's staff) many times over. A larger one fails as unprocessable.
    static constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;
    // Answers up to this size are decoded on the calling thread (a few
    // milliseconds at most), larger ones on a worker.
    static constexpr qint64 kDecodedHereBytes = 128 * 1024;

    ApiClient();
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // `headers` go with this one request only (after the client's own).
    Task<ApiResponse> get(QString url, ApiHeaders headers = {});
    Task<ApiResponse> del(QString url, ApiHeaders headers = {});
    Task<ApiResponse> post(QString url, nlohmann::ordered_json data, ApiHeaders headers = {});
    Task<ApiResponse> put(QString url, nlohmann::ordered_json data, ApiHeaders headers = {});
    // Posts the JSON-RPC 2.0 envelope; fails with the transport's ApiException
    // or with ErrorResponse when the answer has an "error" member.
    // `hiddenParams`: JSON pointers into `params` whose values the log shows
    // as "***" whatever their names (a sign-in code sent as "login").
    Task<ApiResponse> rpc(QString method, QString url,
                          nlohmann::ordered_json params = nlohmann::ordered_json::object(), ApiHeaders headers = {},
                          std::vector<std::string> hiddenParams = {});

    // Merges `headers` into the client's headers for every later request. A
    // secret header (auth-key, apikey, authorization and the like) is refused
    // here: it must name the base address it belongs to (below).
    void setHeaders(const ApiHeaders& headers);
    // Merges `headers` for the later requests whose URL lies under `baseUrl`
    // (same scheme, host and port; path below the base path) only. A later
    // value for the same name and base replaces the earlier one.
    void setHeaders(const ApiHeaders& headers, const QString& baseUrl);
    // Forgets every header set with setHeaders (the user's headers), keeping
    // the client's own user agent and content type. Run at logout.
    void clearUserHeaders();
    // clearUserHeaders of every live client.
    static void clearUserHeadersOfAllClients();

    // Request members under these keys (at any depth) carry personal data:
    // the log shows their size only.
    void setPersonalKeys(std::vector<std::string> keys) { personalKeys_ = std::move(keys); }

    // The headers a request to `url` would carry (without per-request ones).
    ApiHeaders headersFor(const QString& url) const;
    int errorCount() const { return errorCount_; }

    // The back-off's random draw: given n, a whole number in [0, n). Tests fix
    // it; the default is an ordinary (not secure) uniform source.
    void setRandomSource(std::function<int(int)> draw);

    // "s.ms" of an elapsed time: whole seconds modulo 60, a point, whole
    // milliseconds modulo 1000, neither padded.
    static std::string requestTimeText(Millis elapsed);
    // Whether a header name carries a secret.
    static bool isSecretHeader(const QByteArray& name);

private:
    enum class Verb { get, del, post, put };
    Task<ApiResponse> request(Verb verb, QString url, std::optional<nlohmann::ordered_json> data, ApiHeaders extra,
                              std::vector<std::string> hidden = {});
    Task<ApiResponse> doRequest(Verb verb, QString url, std::optional<nlohmann::ordered_json> data,
                                ApiHeaders extra, std::vector<std::string> hidden);
    Task<void> delayOnError();

    struct ScopedHeader {
        QByteArray name;
        QByteArray value;
        std::optional<QString> base; // none: every request
        QUrl baseUrl;                // `base` parsed once
    };

    std::unique_ptr<QNetworkAccessManager> nam_;
    ApiHeaders defaults_;
    std::vector<ScopedHeader> userHeaders_;
    std::vector<std::string> personalKeys_;
    int errorCount_ = 0;
    std::function<int(int)> draw_;
    Lifetime lifetime_; // the last member: requests stop touching the client first
};

} // namespace tvy
