#include "platform/webrtc/sdp_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tvy::webrtc::sdp {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<Direction> parseDirection(std::string_view line)
{
    if (line == "a=sendrecv")
        return Direction::SendRecv;
    if (line == "a=sendonly")
        return Direction::SendOnly;
    if (line == "a=recvonly")
        return Direction::RecvOnly;
    if (line == "a=inactive")
        return Direction::Inactive;
    return std::nullopt;
}

std::string join(const std::vector<std::string>& ls)
{
    std::string out;
    for (const auto& l : ls) {
        out += l;
        out += "\r\n";
    }
    return out;
}

int toInt(std::string_view s, int fallback = -1)
{
    int v = fallback;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : fallback;
}

} // namespace

const char* toString(Direction d)
{
    switch (d) {
    case Direction::SendRecv: return "sendrecv";
    case Direction::SendOnly: return "sendonly";
    case Direction::RecvOnly: return "recvonly";
    case Direction::Inactive: return "inactive";
    }
    return "sendrecv";
}

std::vector<std::string> lines(std::string_view sdp)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < sdp.size()) {
        std::size_t nl = sdp.find('\n', pos);
        std::string_view l = sdp.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        if (!l.empty())
            out.emplace_back(l);
        if (nl == std::string_view::npos)
            break;
        pos = nl + 1;
    }
    return out;
}

Direction audioDirection(std::string_view text)
{
    bool inAudio = false;
    std::optional<Direction> session;
    bool seenMedia = false;
    for (const auto& l : lines(text)) {
        if (startsWith(l, "m=")) {
            if (inAudio)
                break;
            seenMedia = true;
            inAudio = startsWith(l, "m=audio");
            continue;
        }
        if (auto d = parseDirection(l)) {
            if (inAudio)
                return *d;
            if (!seenMedia)
                session = d;
        }
    }
    return session.value_or(Direction::SendRecv);
}

std::string withAudioDirection(std::string_view text, Direction d)
{
    auto ls = lines(text);
    std::vector<std::string> out;
    bool inAudio = false, placed = false;
    auto closeSection = [&] {
        if (inAudio && !placed)
            out.push_back(std::string("a=") + toString(d));
    };
    for (auto& l : ls) {
        if (startsWith(l, "m=")) {
            closeSection();
            inAudio = startsWith(l, "m=audio");
            placed = false;
            out.push_back(l);
            continue;
        }
        if (inAudio && parseDirection(l)) {
            if (!placed)
                out.push_back(std::string("a=") + toString(d));
            placed = true;
            continue;
        }
        out.push_back(l);
    }
    closeSection();
    return join(out);
}

Direction reversed(Direction d)
{
    if (d == Direction::SendOnly)
        return Direction::RecvOnly;
    if (d == Direction::RecvOnly)
        return Direction::SendOnly;
    return d;
}

bool sends(Direction d) { return d == Direction::SendRecv || d == Direction::SendOnly; }
bool receives(Direction d) { return d == Direction::SendRecv || d == Direction::RecvOnly; }

namespace {
Direction fromFlags(bool send, bool recv)
{
    if (send && recv)
        return Direction::SendRecv;
    if (send)
        return Direction::SendOnly;
    if (recv)
        return Direction::RecvOnly;
    return Direction::Inactive;
}
} // namespace

Direction held(Direction d) { return fromFlags(sends(d), false); }

Direction intersect(Direction a, Direction b) { return fromFlags(sends(a) && sends(b), receives(a) && receives(b)); }

std::optional<int> payloadType(std::string_view text, std::string_view encoding, int clockRate)
{
    bool inAudio = false;
    std::optional<int> any;
    for (const auto& l : lines(text)) {
        if (startsWith(l, "m=")) {
            if (inAudio)
                break;
            inAudio = startsWith(l, "m=audio");
            continue;
        }
        if (!inAudio || !startsWith(l, "a=rtpmap:"))
            continue;
        // a=rtpmap:<pt> <encoding>/<rate>[/<channels>]
        std::string_view rest = std::string_view(l).substr(9);
        auto sp = rest.find(' ');
        if (sp == std::string_view::npos)
            continue;
        int pt = toInt(rest.substr(0, sp));
        std::string_view enc = rest.substr(sp + 1);
        auto slash = enc.find('/');
        std::string_view name = enc.substr(0, slash);
        int rate = 0;
        if (slash != std::string_view::npos) {
            std::string_view r = enc.substr(slash + 1);
            rate = toInt(r.substr(0, r.find('/')), 0);
        }
        if (pt < 0 || !iequals(name, encoding))
            continue;
        if (clockRate == 0 || rate == clockRate)
            return pt;
        if (!any)
            any = pt;
    }
    return any;
}

int clockRateOf(std::string_view text, int pt)
{
    std::string prefix = "a=rtpmap:" + std::to_string(pt) + " ";
    for (const auto& l : lines(text)) {
        if (!startsWith(l, prefix))
            continue;
        std::string_view enc = std::string_view(l).substr(prefix.size());
        auto slash = enc.find('/');
        if (slash == std::string_view::npos)
            return 0;
        std::string_view r = enc.substr(slash + 1);
        return toInt(r.substr(0, r.find('/')), 0);
    }
    return 0;
}

std::string withCandidates(std::string_view text, const std::vector<std::pair<unsigned, std::string>>& candidates,
                           bool complete)
{
    auto ls = lines(text);
    std::vector<std::string> out;
    int section = -1;
    auto flush = [&](int idx, const std::vector<std::string>& sectionLines) {
        bool hasEnd = false;
        for (const auto& l : sectionLines)
            hasEnd |= l == "a=end-of-candidates";
        for (const auto& [mline, cand] : candidates) {
            if (static_cast<int>(mline) != idx)
                continue;
            std::string line = startsWith(cand, "a=") ? cand : "a=" + cand;
            if (std::find(sectionLines.begin(), sectionLines.end(), line) == sectionLines.end())
                out.push_back(line);
        }
        if (complete || hasEnd)
            out.push_back("a=end-of-candidates");
    };
    std::vector<std::string> current;
    for (const auto& l : ls) {
        if (startsWith(l, "m=")) {
            if (section >= 0)
                flush(section, current);
            ++section;
            current.clear();
        }
        if (section >= 0)
            current.push_back(l);
        // candidates go after the section's own lines, except a closing
        // end-of-candidates which is re-added after them
        if (l == "a=end-of-candidates")
            continue;
        out.push_back(l);
    }
    if (section >= 0)
        flush(section, current);
    return join(out);
}

std::string withTelephoneEvent(std::string_view text, int pt, int clockRate)
{
    if (payloadType(text, "telephone-event", clockRate).value_or(-1) == pt)
        return std::string(text);
    auto ls = lines(text);
    std::vector<std::string> out;
    bool inAudio = false, done = false;
    std::size_t insertAt = 0;
    for (auto& l : ls) {
        if (startsWith(l, "m=")) {
            if (inAudio)
                done = true;
            inAudio = !done && startsWith(l, "m=audio");
            if (inAudio) {
                out.push_back(l + " " + std::to_string(pt));
                insertAt = out.size();
                continue;
            }
        }
        out.push_back(l);
        if (inAudio && (startsWith(l, "a=rtpmap:") || startsWith(l, "a=fmtp:") || startsWith(l, "a=rtcp-fb:")))
            insertAt = out.size();
    }
    if (insertAt == 0)
        return std::string(text);
    std::string p = std::to_string(pt);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt),
               {"a=rtpmap:" + p + " telephone-event/" + std::to_string(clockRate), "a=fmtp:" + p + " 0-16"});
    return join(out);
}

bool looksValid(std::string_view text)
{
    bool v = false, m = false;
    for (const auto& l : lines(text)) {
        v |= startsWith(l, "v=");
        m |= startsWith(l, "m=");
    }
    return v && m;
}

} // namespace tvy::webrtc::sdp
