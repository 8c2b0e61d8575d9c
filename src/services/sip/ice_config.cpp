/*
 * Turns STUN and TURN settings into the JSON that the agent or a single call is given, and takes a
 * TURN URL apart for its probe. STUN text flows from the stage's comma-separated list through
 * parseStunList and defaultStunServers to stunUrls, which both agentIceServers and turnConfig
 * read. The agent's entries name their server under "url", a call's under "urls", and
 * callToLogText accepts either. applyIceLimit has to run before turnConfig for the limit of eight
 * to hold, since turnConfig adds every TURN URL it is handed.
 */
#include "services/sip/ice_config.h"

#include "base/app_config.h"
#include "base/env/prod_stage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

namespace tvy::sipconfig {

// Whitespace is dropped anywhere in an entry and empty entries vanish, so "a:1, ,b:2," gives a:1
// and b:2.
std::vector<std::string> parseStunList(const std::string& text)
{
    std::vector<std::string> out;
    std::string item;
    auto flush = [&] {
        if (!item.empty())
            out.push_back(item);
        item.clear();
    };
    for (char c : text) {
        if (c == ',')
            flush();
        else if (!std::isspace(static_cast<unsigned char>(c)))
            item += c;
    }
    // The last entry has no comma after it, so it is stored here.
    flush();
    return out;
}

std::vector<std::string> defaultStunServers()
{
    if (appConfig().hasStage())
        return parseStunList(appConfig().stage().stunServers());
    return parseStunList(ProdStage::defaults().stunServers());
}

std::string normalizeStunServer(const std::string& server)
{
    return server.rfind("stun:", 0) == 0 ? server : "stun:" + server;
}

std::vector<std::string> stunUrls(const std::string& userStunServer)
{
    std::vector<std::string> all;
    if (!userStunServer.empty())
        all.push_back(normalizeStunServer(userStunServer));
    // The defaults get the prefix unconditionally, so the configured entries must be bare
    // host:port texts.
    for (const auto& s : defaultStunServers())
        all.push_back("stun:" + s);
    // Comparing after the prefixes are on lets a user's "a:1" and a default "a:1" meet as the same
    // "stun:a:1".
    std::vector<std::string> out;
    for (auto& s : all)
        if (std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(std::move(s));
    return out;
}

nlohmann::ordered_json agentIceServers(const std::string& userStunServer)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& s : stunUrls(userStunServer))
        list.push_back({{"url", s}});
    return list;
}

std::string hostOf(const std::string& url)
{
    // The bracket alternative is tried first, so the colons inside an IPv6 literal do not end the
    // host. "turn:relay:3478?transport=tcp" gives "relay".
    static const std::regex iceServerHost(R"(^(?:(?:turns?|stuns?):)?(\[[^\]]*\]|[^:?]*))");
    std::smatch m;
    if (std::regex_search(url, m, iceServerHost))
        return m[1].str();
    return {};
}

std::optional<ProbeTarget> probeTarget(const std::string& url)
{
    std::string rest = std::regex_replace(url, std::regex("^turns?:"), "", std::regex_constants::format_first_only);
    // The query goes before the split; otherwise the port of "relay:443?transport=tcp" would read
    // "443?transport=tcp" and fall back to 3478.
    rest = rest.substr(0, rest.find('?'));
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t c = rest.find(':', start);
        parts.push_back(rest.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (c == std::string::npos)
            break;
        start = c + 1;
    }
    if (parts.size() < 2)
        return std::nullopt;
    ProbeTarget t;
    t.host = hostOf(url);
    int port = 0;
    const std::string& p = parts[1];
    auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    // from_chars stops at the first non-digit, so the end pointer is checked as well: "34x" and an
    // empty port both give 3478.
    t.port = (ec == std::errc{} && ptr == p.data() + p.size() && !p.empty()) ? port : 3478;
    t.tcp = url.find("transport=tcp") != std::string::npos;
    return t;
}

std::vector<std::string> applyIceLimit(std::vector<std::string> urls, std::string* warning)
{
    std::size_t before = urls.size();
    // Ten URLs with two such relays become eight, then seven; nine with three become six and are
    // not cut. Seven with no match stay seven, yet the warning is still written.
    if (urls.size() > 6) {
        const std::string suffix = ":3478?transport=tcp";
        urls.erase(std::remove_if(urls.begin(), urls.end(),
                                  [&](const std::string& u) {
                                      return u.size() >= suffix.size() &&
                                             u.compare(u.size() - suffix.size(), suffix.size(), suffix) == 0;
                                  }),
                   urls.end());
        if (urls.size() > 7)
            urls.resize(7);
        if (warning)
            *warning = "getTurnConfig: Windows ICE limit applied, " + std::to_string(before) + " → " +
                       std::to_string(urls.size()) + " TURN servers";
    }
    return urls;
}

nlohmann::ordered_json turnConfig(const std::vector<std::string>& turnUrls, const TurnCredentialsView& cred,
                                  const std::string& userStunServer, TurnMode mode)
{
    nlohmann::ordered_json servers = nlohmann::ordered_json::array();
    auto stun = stunUrls(userStunServer);
    // Up to six TURN URLs leave room for two STUN entries (8 - 6 = 2), seven or more for one. The
    // loop's second bound covers a shorter STUN list.
    int k = std::clamp(8 - int(turnUrls.size()), 1, 2);
    for (int i = 0; i < k && i < int(stun.size()); ++i)
        servers.push_back({{"urls", stun[i]}});
    for (const auto& u : turnUrls)
        servers.push_back({{"urls", u},
                           {"username", std::to_string(cred.ttl) + ":" + cred.loginName},
                           {"credential", cred.password}});
    nlohmann::ordered_json pc;
    pc["iceServers"] = servers;
    pc["iceTransportPolicy"] = std::string(turnModeName(mode));
    return {{"pcConfig", pc}};
}

// Echo cancellation comes before noise suppression in the parameters but after it in the JSON. All
// three are plain bools, so swapped arguments would still compile.
nlohmann::ordered_json mediaConstraints(bool agc, bool ec, bool ns, const std::optional<std::string>& sourceId)
{
    nlohmann::ordered_json audio;
    audio["autoGainControl"] = agc;
    audio["noiseSuppression"] = ns;
    audio["echoCancellation"] = ec;
    if (sourceId)
        audio["optional"] = nlohmann::ordered_json::array({{{"sourceId", *sourceId}}});
    nlohmann::ordered_json j;
    j["audio"] = audio;
    j["video"] = false;
    return j;
}

std::string callToLogText(const std::string& number, const nlohmann::ordered_json* cfg)
{
    std::string text = "callTo: number:" + number + ", iceServers:";
    const nlohmann::ordered_json* list = nullptr;
    if (cfg && cfg->is_object())
        if (auto pc = cfg->find("pcConfig"); pc != cfg->end() && pc->is_object())
            if (auto s = pc->find("iceServers"); s != pc->end() && s->is_array())
                list = &*s;
    // A null configuration or a missing level on the way to the list reads "disabled"; an empty
    // list reads "[]".
    if (!list)
        return text + "disabled";
    text += "[";
    bool first = true;
    for (const auto& s : *list) {
        if (!first)
            text += ", ";
        first = false;
        // Only the URL is copied from an entry, which keeps the username and credential out of the
        // log.
        auto u = s.find("urls");
        if (u == s.end())
            u = s.find("url");
        if (u != s.end())
            text += u->is_string() ? u->get<std::string>() : u->dump();
    }
    return text + "]";
}

} // namespace tvy::sipconfig
