#include "fake_intercom.h"

#include "fake_platform.h"

namespace tvy::test {

namespace {

const char* kRobots = "<!DOCTYPE html><html><head><title>robots</title></head>"
                      "<body><pre>User-agent: *\nDisallow: /</pre></body></html>";

const char* kWidget = R"JS((function () {
  var pending = (window.Intercom && window.Intercom.q) || [];
  var onShow = null;
  window.intercomCalls = [];
  function Intercom(command, arg) {
    window.intercomCalls.push(command);
    if (command === 'onShow')
      onShow = arg;
    else if (command === 'show' && onShow)
      setTimeout(onShow, 0);
  }
  window.Intercom = Intercom;
  for (var i = 0; i < pending.length; ++i)
    Intercom.apply(null, pending[i]);
})();
)JS";

FakePlatform::Reply page(const char* body, const char* type)
{
    FakePlatform::Reply reply;
    reply.body = body;
    reply.headers = {{"Content-Type", type}};
    return reply;
}

} // namespace

void installFakeIntercom(FakePlatform& fake)
{
    fake.route("GET", "/robots", [](const FakePlatform::Request&) { return page(kRobots, "text/html; charset=utf-8"); });
    fake.route("GET", "/widget/{app}", [](const FakePlatform::Request&) {
        return page(kWidget, "text/javascript; charset=utf-8");
    });
}

} // namespace tvy::test
