#include "services/intercom/intercom_service.h"

#include "base/app_logs.h"
#include "platform/async/completer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace tvy {

namespace {

struct Identity {
    std::optional<std::string> userId;
    std::optional<std::string> userHash;
    // Each waiting resolution's own completion; the identity or a logout
    // completes them all, a time-out only its own.
    std::vector<Completer<void>> waiters;
};

Identity& identity()
{
    static Identity value;
    return value;
}

void wakeWaiters()
{
    for (auto& w : std::exchange(identity().waiters, {}))
        w.complete();
}

std::string literal(const std::string& value) { return nlohmann::json(value).dump(); }

} // namespace

void IntercomService::loginUser(const User& user)
{
    auto& id = identity();
    id.userId = std::to_string(user.id);
    id.userHash = user.intercomUserHash;
    log.d("IntercomService", std::string("loginUser: hash ") + (id.userHash ? "present" : "absent"));
    if (id.userHash)
        wakeWaiters();
}

void IntercomService::logoutUser()
{
    log.d("IntercomService", "logoutUser");
    auto& id = identity();
    id.userId.reset();
    id.userHash.reset();
    wakeWaiters();
}

bool IntercomService::hasIdentity() { return identity().userId && identity().userHash; }

Task<IntercomSupportAction> IntercomService::resolveSupportAction(std::string supportUrl,
                                                                  std::function<bool()> webViewAvailable,
                                                                  Millis wait)
{
    if (!hasIdentity()) {
        Completer<void> mine;
        identity().waiters.push_back(mine);
        auto timer = std::make_shared<Timer>();
        timer->startSingleShot(wait, [mine]() mutable { mine.complete(); });
        co_await mine;
    }
    IntercomSupportAction action;
    action.url = std::move(supportUrl);
    if (!hasIdentity()) {
        log.d("IntercomService", "resolveSupportAction: no identity, the browser");
        co_return action;
    }
    if (!webViewAvailable || !webViewAvailable()) {
        log.d("IntercomService", "resolveSupportAction: no web view, the browser");
        co_return action;
    }
    action.kind = IntercomSupportAction::Kind::webView;
    action.userId = *identity().userId;
    action.userHash = *identity().userHash;
    co_return action;
}

std::string IntercomService::bootstrapScript(const IntercomConfig& config, const std::string& userId,
                                             const std::string& userHash, const std::string& bridgeLibrary)
{
    std::string s = bridgeLibrary;
    s += "\n(function () {\n";
    s += "  var config = {apiBase: " + literal(config.apiBase) + ", appId: " + literal(config.appId) +
         ", widgetUrl: " + literal(config.widgetUrl) + ", userId: " + literal(userId) +
         ", userHash: " + literal(userHash) + "};\n";
    s += R"JS(  document.body.innerHTML = '';
  document.body.style.margin = '0';
  document.body.style.background = '#ffffff';
  document.documentElement.style.background = '#ffffff';
  window.intercomSettings = {api_base: config.apiBase, app_id: config.appId,
                             user_id: config.userId, user_hash: config.userHash};
  function visible() {
    if (window.qt && window.qt.webChannelTransport && window.QWebChannel)
      new QWebChannel(window.qt.webChannelTransport, function (channel) {
        channel.objects.bridge.onIntercomVisible();
      });
  }
  if (typeof window.Intercom === 'function') {
    window.Intercom('reattach_activator');
    window.Intercom('update', window.intercomSettings);
    return;
  }
  var queued = function () { queued.c(arguments); };
  queued.q = [];
  queued.c = function (args) { queued.q.push(args); };
  window.Intercom = queued;
  var script = document.createElement('script');
  script.type = 'text/javascript';
  script.async = true;
  script.src = config.widgetUrl + '/' + config.appId;
  script.onload = function () {
    window.Intercom('onShow', visible);
    window.Intercom('show');
  };
  document.body.appendChild(script);
})();
)JS";
    return s;
}

} // namespace tvy
