#pragma once

// The error reporter of the program: events go as envelopes to the
// error-reporting service named by the configuration value `sentryWindows`
// (a DSN, "https://<key>@<host>/<project>"); with no address configured no
// reporter is installed.

#include "base/error_reporter.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace tvy {

struct ReportedException {
    std::string type;                 // "NoInternetConnection"
    std::optional<std::string> value; // the error text
};

struct ReportEvent {
    std::optional<std::vector<ReportedException>> exceptions;
    std::string stack;
    // Values that explain the event, sent as its extra "hint".
    std::optional<nlohmann::ordered_json> hint;
};

// Whether an event goes out: the expected network failures and the SIP
// library's "invalid reason_phrase" noise are dropped.
bool shouldSendReport(const ReportEvent& event);

// Where an envelope goes: {url, auth header}; none for an unusable DSN.
struct ReportTarget {
    std::string envelopeUrl;
    std::string authHeader;
};
std::optional<ReportTarget> parseDsn(const std::string& dsn);

class EnvelopeErrorReporter : public ErrorReporter {
public:
    EnvelopeErrorReporter(ReportTarget target, nlohmann::ordered_json versionContext);
    ~EnvelopeErrorReporter() override;

    void captureException(std::string_view error, std::string_view stack) override;
    void captureTyped(std::string_view type, std::string_view error, std::string_view stack) override;
    void captureWithHint(std::string_view type, std::string_view error, std::string_view stack,
                         std::string_view hintJson) override;
    void capture(const std::exception& e, std::string_view stack = {});
    // The envelope of an event (header, item header, item), newline-separated.
    std::string envelope(const ReportEvent& event) const;

    // Sent as the event's "user": {"id", "username", "data"}.
    void setUser(std::optional<ErrorReportingUser> user) override;

private:
    void send(const ReportEvent& event);
    ReportTarget target_;
    nlohmann::ordered_json version_;
    std::optional<nlohmann::ordered_json> user_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace tvy
