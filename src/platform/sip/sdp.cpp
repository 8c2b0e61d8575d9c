/*
 * Reads and rewrites the direction attribute of a session description, and works out which
 * direction a hold calls for. The text is treated as plain lines: lines() splits it into views,
 * and the readers and the rewriter walk over those without parsing the rest. directionFor() and
 * answerDirection() turn hold flags and an offered direction into the value to write.
 */
#include "platform/sip/sdp.h"

#include <vector>

namespace tvy::sip::sdp {

namespace {
bool isDirection(std::string_view line)
{
    return line == "a=sendrecv" || line == "a=sendonly" || line == "a=recvonly" || line == "a=inactive";
}

// The views point into the caller's text, which must outlive them. CRLF and bare LF both end a
// line; a last line without an end still counts, and a final line end adds no empty line.
std::vector<std::string_view> lines(std::string_view sdp)
{
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < sdp.size()) {
        std::size_t e = sdp.find('\n', pos);
        std::string_view l = sdp.substr(pos, e == std::string_view::npos ? std::string_view::npos : e - pos);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        out.push_back(l);
        if (e == std::string_view::npos)
            break;
        pos = e + 1;
    }
    return out;
}
} // namespace

std::string direction(std::string_view sdp)
{
    std::string session = "sendrecv";
    bool inAudio = false, inMedia = false;
    for (auto l : lines(sdp)) {
        if (l.substr(0, 2) == "m=") {
            if (inAudio)
                break;
            inMedia = true;
            inAudio = l.substr(0, 8) == "m=audio ";
            continue;
        }
        // A direction in a section before the audio one, say video, is ignored. One above the
        // first m= line becomes the fallback.
        if (isDirection(l)) {
            if (inAudio)
                return std::string(l.substr(2));
            if (!inMedia)
                session = std::string(l.substr(2));
        }
    }
    return session;
}

std::string withDirection(std::string_view sdp, std::string_view dir)
{
    // The attribute goes last in each media section: a= lines follow c= and b=.
    std::string out;
    out.reserve(sdp.size() + 16);
    bool inMedia = false;
    auto closeSection = [&] {
        if (inMedia) {
            out += "a=";
            out += dir;
            out += "\r\n";
        }
    };
    for (auto l : lines(sdp)) {
        // Session-level directions are dropped as well, so that after the rewrite only the media
        // sections carry one.
        if (l.empty() || isDirection(l))
            continue;
        if (l.substr(0, 2) == "m=") {
            closeSection();
            inMedia = true;
        }
        out += l;
        out += "\r\n";
    }
    closeSection();
    return out;
}

std::string_view directionFor(bool localHold, bool remoteHold)
{
    if (localHold && remoteHold)
        return "inactive";
    if (localHold)
        return "sendonly";
    if (remoteHold)
        return "recvonly";
    return "sendrecv";
}

std::string origin(std::string_view sdp)
{
    for (auto l : lines(sdp))
        if (l.substr(0, 2) == "o=")
            return std::string(l);
    return {};
}

bool isRemoteHold(std::string_view offered) { return offered == "sendonly" || offered == "inactive"; }

std::string_view answerDirection(std::string_view offered, bool localHold)
{
    bool theyHold = isRemoteHold(offered);
    if (offered == "inactive")
        return "inactive";
    if (offered == "recvonly")
        return localHold ? "inactive" : "sendonly";
    // Left here are sendonly and sendrecv. An offer of sendonly gives recvonly, or inactive when
    // we hold too.
    return directionFor(localHold, theyHold);
}

} // namespace tvy::sip::sdp
