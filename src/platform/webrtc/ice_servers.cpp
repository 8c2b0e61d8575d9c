#define GST_USE_UNSTABLE_API

#include "platform/webrtc/ice_servers.h"

#include "platform/webrtc/turn_tls_bridge.h"

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace tvy::webrtc {

namespace {

std::string stunUri(const std::string& url)
{
    std::string rest = url.substr(url.find(':') + 1);
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    return "stun://" + rest;
}

// The turn URL form webrtcbin reads: turn(s)://user:password@host:port[?transport=...].
std::string turnUri(const IceServer& s)
{
    std::string url = s.url;
    bool secure = url.rfind("turns:", 0) == 0;
    std::string rest = url.substr(url.find(':') + 1);
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    auto escape = [](const std::string& v) {
        gchar* e = g_uri_escape_string(v.c_str(), nullptr, FALSE);
        std::string out = e;
        g_free(e);
        return out;
    };
    return std::string(secure ? "turns://" : "turn://") + escape(s.username) + ":" + escape(s.credential) + "@" + rest;
}

// Whether this machine has a usable address besides loopback (ICE leaves
// loopback out unless told otherwise).
bool hasNonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return true;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        found = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

} // namespace

IceServers::IceServers(const MediaSessionConfig& config) : config_(config)
{
    for (const auto& s : config_.iceServers)
        if (s.url.rfind("stun:", 0) == 0) {
            stunServer_ = stunUri(s.url);
            break;
        }
}

IceServers::~IceServers() = default;

bool IceServers::hasTurnServers() const
{
    return std::any_of(config_.iceServers.begin(), config_.iceServers.end(), [](const IceServer& s) {
        return s.url.rfind("turn:", 0) == 0 || s.url.rfind("turns:", 0) == 0;
    });
}

void IceServers::configure(GstElement* webrtc)
{
    g_object_set(webrtc, "ice-transport-policy",
                 config_.iceTransportPolicy == IceTransportPolicy::Relay ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY
                                                                         : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL,
                 nullptr);
    if (!stunServer_.empty())
        g_object_set(webrtc, "stun-server", stunServer_.c_str(), nullptr);
    for (const auto& s : config_.iceServers) {
        std::string uri;
        if (s.url.rfind("turn:", 0) == 0) {
            uri = turnUri(s);
        } else if (s.url.rfind("turns:", 0) == 0) {
            std::string host;
            int port = 0;
            if (!parseTurnsUrl(s.url, host, port))
                continue;
            auto& bridge = tlsBridges_[s.url];
            if (!bridge)
                bridge = std::make_unique<TurnTlsBridge>(host, port, config_.tlsCaFile);
            if (!bridge->port())
                continue;
            uri = turnUri({"turn:127.0.0.1:" + std::to_string(bridge->port()) + "?transport=tcp", s.username,
                           s.credential});
        }
        if (!uri.empty()) {
            gboolean ok = FALSE;
            g_signal_emit_by_name(webrtc, "add-turn-server", uri.c_str(), &ok);
        }
    }
}

// Call set-up speed: ICE checks paced at 5 ms, the lowest pace allowed,
// instead of 20 (one bundled component has few pairs to check), and no
// UPnP port mapping (it holds candidate gathering for 200 ms and a relay
// covers what it would open). Offline (or in a sandbox), host candidates on
// loopback still connect sessions of this machine, like the microphone test.
void IceServers::tuneAgent(GstElement* webrtc) const
{
    GObject* ice = nullptr;
    g_object_get(webrtc, "ice-agent", &ice, nullptr);
    if (!ice)
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent")) {
        GObject* agent = nullptr;
        g_object_get(ice, "agent", &agent, nullptr);
        if (agent) {
            g_object_set(agent, "stun-pacing-timer", 5u, "upnp", FALSE, nullptr);
            g_object_unref(agent);
        }
    }
    if (!hasNonLoopbackAddress()) {
        gboolean ok = FALSE;
        g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &ok);
    }
    g_object_unref(ice);
}

void IceServers::setStunServer(GstElement* webrtc, const std::string& url)
{
    stunServer_ = url.empty() ? std::string() : stunUri(url);
    if (webrtc)
        g_object_set(webrtc, "stun-server", stunServer_.empty() ? nullptr : stunServer_.c_str(), nullptr);
}

} // namespace tvy::webrtc
