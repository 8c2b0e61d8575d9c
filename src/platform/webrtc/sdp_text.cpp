/*
 * Reads and edits session descriptions as text, line by line, with no state kept between calls.
 * The editing functions split the text with lines(), change or insert lines, and put it together
 * again with join(), so edited text has CRLF line ends and no empty lines; several hand the text
 * back untouched when they find nothing to do. Questions about the audio are mostly answered from
 * the first m=audio section, with session-level lines as the fallback where SDP allows one. The
 * two why... functions return the reason for a refusal, or nullopt when there is none.
 */
#include "platform/webrtc/sdp_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tvy::webrtc::sdp {

namespace {

// substr() stops at the end of s, so a line shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The size check keeps equal() from reading past b. The casts are needed because tolower() is
// undefined for negative char values.
bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Matches the whole line, so a trailing blank or another case makes it an ordinary line.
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

// The last line gets its CRLF too, as SDP wants; no lines give an empty string.
std::string join(const std::vector<std::string>& ls)
{
    std::string out;
    for (const auto& l : ls) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// Reads a leading number and ignores the rest: "111x" gives 111. Empty text, "x1" and a number too
// big for int give the fallback. "-5" is read as -5, hence the checks for negative payload types.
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
    // Reached only with a value outside the enum; sendrecv is also what SDP assumes when no
    // direction is given.
    return "sendrecv";
}

// Takes CRLF and bare LF alike and drops empty lines: "v=0\r\n\r\nm=audio" gives "v=0" and
// "m=audio". The last line needs no line end. The strings are copies, so they may outlive the
// text.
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

// A direction inside the first audio section wins over one at session level, and without either
// the answer is sendrecv. Directions of other media sections before it are ignored.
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

// Leaves each audio section with exactly one direction line: the first is replaced where it
// stands, further ones are dropped, and a section without any gets one at its end. A session-level
// line may stay, since the one in the section overrides it.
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
            // Has to run before the two flags are reset, as it still judges the section that ends
            // here.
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

// The same stream seen from the other side: their sendonly is our recvonly, while sendrecv and
// inactive read the same from both.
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
// The way back from sends() and receives(), so that directions can be combined as two separate
// flags.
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

// Stops receiving and keeps sending if we did: sendrecv becomes sendonly, recvonly becomes
// inactive.
Direction held(Direction d) { return fromFlags(sends(d), false); }

// Both values must be seen from the same side, so a remote direction goes through reversed()
// first. sendrecv with recvonly gives recvonly; sendonly with recvonly gives inactive.
Direction intersect(Direction a, Direction b) { return fromFlags(sends(a) && sends(b), receives(a) && receives(b)); }

// An exact match of name and rate wins, otherwise the first mapping with the right name. With
// telephone-event as 110 at 48000 and 126 at 8000, asking for 8000 gives 126, asking for 16000
// gives 110, and a rate of 0 takes the first, 110.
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
        // Stays 0 when the mapping names no rate, so such a line can only match by name.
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

// The blank closing the prefix keeps type 11 from matching "a=rtpmap:111 ". For "opus/48000/2" the
// channel count is cut off and 48000 returned; 0 means no mapping or no readable rate. All
// sections are searched, not just the audio.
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

// The number with each candidate is the position of its m-section, counted from 0; candidates for
// a position the text does not have are left out. With `complete`, every section is closed by an
// end-of-candidates line.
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
            // Candidates may come with or without "a=". They are brought to the same form before
            // the comparison, so one the section already lists is not added again.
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
            // Runs before the new m-line is written, so the candidates still land in the section
            // they belong to.
            if (section >= 0)
                flush(section, current);
            ++section;
            current.clear();
        }
        // Keeps the end marker that the output skips, which is how flush() knows that the section
        // had one.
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

// Adds the type to the first audio m-line and describes it below. With 126 and 8000, "m=audio 9
// UDP/TLS/RTP/SAVPF 111" gets " 126" at its end, and "a=rtpmap:126 telephone-event/8000" and
// "a=fmtp:126 0-16" follow the section's codec lines. If payloadType() already finds this type,
// the text comes back as it was.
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
                // Right behind the m-line at first, then moved down past each codec line, so the
                // new lines join the others of their kind.
                insertAt = out.size();
                continue;
            }
        }
        out.push_back(l);
        if (inAudio && (startsWith(l, "a=rtpmap:") || startsWith(l, "a=fmtp:") || startsWith(l, "a=rtcp-fb:")))
            insertAt = out.size();
    }
    // An audio m-line would have made this at least 1, so 0 means there is no audio section.
    if (insertAt == 0)
        return std::string(text);
    std::string p = std::to_string(pt);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt),
               {"a=rtpmap:" + p + " telephone-event/" + std::to_string(clockRate), "a=fmtp:" + p + " 0-16"});
    return join(out);
}

namespace {

// The first audio section's lines (from its m-line), and the session lines
// before the first m-line.
struct Sections {
    std::vector<std::string> session;
    std::vector<std::string> audio;
};

// `done` keeps a second audio section out, even when another medium stands between the two. If
// `audio` is not empty, its front is the m-line, which the callers rely on.
Sections firstAudio(std::string_view text)
{
    Sections out;
    bool seenMedia = false, inAudio = false, done = false;
    for (auto& l : lines(text)) {
        if (startsWith(l, "m=")) {
            if (inAudio)
                done = true;
            seenMedia = true;
            inAudio = !done && startsWith(l, "m=audio");
        }
        if (!seenMedia)
            out.session.push_back(l);
        else if (inAudio)
            out.audio.push_back(l);
    }
    return out;
}

// Gives the value of the first match. The colon is part of the prefix, so an attribute without a
// value is not found, nor one whose name merely begins the same.
std::optional<std::string> attribute(const std::vector<std::string>& ls, std::string_view name)
{
    std::string prefix = "a=" + std::string(name) + ":";
    for (const auto& l : ls)
        if (startsWith(l, prefix))
            return l.substr(prefix.size());
    return std::nullopt;
}

// Splits at blanks only. Several in a row count as one, so no word is empty, and blank text gives
// an empty list.
std::vector<std::string> words(std::string_view s)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t sp = s.find(' ', pos);
        if (sp != pos)
            out.emplace_back(s.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos));
        if (sp == std::string_view::npos)
            break;
        pos = sp + 1;
    }
    return out;
}

} // namespace

const char* toString(Codec c)
{
    switch (c) {
    case Codec::Opus: return "opus";
    case Codec::Pcmu: return "PCMU";
    case Codec::Pcma: return "PCMA";
    }
    return "opus";
}

// RTP for Opus always counts at 48000, whatever the bandwidth of the sound; the other two codecs
// count at 8000.
int clockRateOf(Codec c) { return c == Codec::Opus ? 48000 : 8000; }

// Lists the formats of the first audio section that we know, in the order of its m-line, which is
// the order of preference. "m=audio 9 UDP/TLS/RTP/SAVPF 111 0" with 111 mapped to opus/48000/2
// gives Opus as 111, then Pcmu as 0. Types we do not know are skipped.
std::vector<AudioFormat> spokenFormats(std::string_view text)
{
    Sections s = firstAudio(text);
    std::vector<AudioFormat> out;
    if (s.audio.empty())
        return out;
    auto m = words(s.audio.front());
    // The first three words are the medium, the port and the protocol; payload types start at
    // index 3.
    for (std::size_t i = 3; i < m.size(); ++i) {
        int pt = toInt(m[i]);
        if (pt < 0)
            continue;
        std::optional<std::string> map;
        std::string prefix = "a=rtpmap:" + m[i] + " ";
        for (const auto& l : s.audio)
            if (startsWith(l, prefix))
                map = l.substr(prefix.size());
        std::optional<Codec> codec;
        if (map) {
            auto slash = map->find('/');
            std::string_view name = std::string_view(*map).substr(0, slash);
            std::string_view rest = slash == std::string::npos ? std::string_view() : std::string_view(*map).substr(slash + 1);
            int rate = toInt(rest.substr(0, rest.find('/')), 0);
            // The name alone is not enough: a known codec at another rate is a format we do not
            // speak.
            if (iequals(name, "opus") && rate == 48000)
                codec = Codec::Opus;
            else if (iequals(name, "PCMU") && rate == 8000)
                codec = Codec::Pcmu;
            else if (iequals(name, "PCMA") && rate == 8000)
                codec = Codec::Pcma;
        } else if (pt == 0) {
            // Types 0 and 8 are fixed by the RTP audio profile and need no rtpmap. This is reached
            // only without one, so an explicit mapping is followed instead.
            codec = Codec::Pcmu;
        } else if (pt == 8) {
            codec = Codec::Pcma;
        }
        if (codec)
            out.push_back({*codec, pt});
    }
    return out;
}

// Names the stream by adding one cname line at the end of the first audio section. The text comes
// back unchanged if there is no such section or it already has a line for this ssrc.
std::string withSsrc(std::string_view text, unsigned ssrc, std::string_view cname)
{
    // The closing blank keeps ssrc 12 from being taken for 123.
    const std::string prefix = "a=ssrc:" + std::to_string(ssrc) + " ";
    auto ls = lines(text);
    std::vector<std::string> out;
    bool inAudio = false, done = false, named = false;
    std::size_t end = 0;
    for (auto& l : ls) {
        if (startsWith(l, "m=")) {
            if (inAudio)
                done = true;
            inAudio = !done && startsWith(l, "m=audio");
        }
        out.push_back(l);
        if (inAudio) {
            named |= startsWith(l, prefix);
            // Follows the section line by line, so after the loop it points just behind its last
            // line.
            end = out.size();
        }
    }
    if (end == 0 || named)
        return std::string(text);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(end), prefix + "cname:" + std::string(cname));
    return join(out);
}

// The section's own value goes before the session's; "" when neither has one.
std::string iceUfrag(std::string_view text)
{
    Sections s = firstAudio(text);
    if (auto u = attribute(s.audio, "ice-ufrag"))
        return *u;
    return attribute(s.session, "ice-ufrag").value_or("");
}

// Returns the first obstacle to answering the offer, or nullopt if there is none. The order
// matters: audio.front() may be read only after the check for an empty section, and m[1] only once
// the number of words is known.
std::optional<std::string> whyUnanswerable(std::string_view text)
{
    if (!looksValid(text))
        return "not a session description";
    Sections s = firstAudio(text);
    if (s.audio.empty())
        return "no audio section";
    auto m = words(s.audio.front());
    // Four words are the least that name a payload type, and port 0 is how SDP turns a section
    // down.
    if (m.size() < 4 || m[1] == "0")
        return "the audio section is refused";
    auto either = [&](std::string_view name) {
        auto inMedia = attribute(s.audio, name);
        return inMedia ? inMedia : attribute(s.session, name);
    };
    auto fingerprint = either("fingerprint");
    // The value is a hash name, a blank and the digest, so one without a blank is incomplete.
    if (!fingerprint || fingerprint->find(' ') == std::string::npos)
        return "no DTLS fingerprint";
    auto ufrag = either("ice-ufrag");
    auto pwd = either("ice-pwd");
    if (!ufrag || ufrag->empty() || !pwd || pwd->empty())
        return "no ICE credentials";
    if (spokenFormats(text).empty())
        return "no common codec";
    return std::nullopt;
}

// One entry for each m-line, in order. Only the first mid of a section counts, a mid before any
// m-line is ignored, and a section without one keeps an empty mid.
std::vector<MediaSection> mediaSections(std::string_view text)
{
    std::vector<MediaSection> out;
    for (const auto& l : lines(text)) {
        if (startsWith(l, "m=")) {
            auto w = words(std::string_view(l).substr(2));
            out.push_back({w.empty() ? std::string() : w.front(), {}});
        } else if (!out.empty() && out.back().mid.empty() && startsWith(l, "a=mid:")) {
            out.back().mid = l.substr(6);
        }
    }
    return out;
}

// Works in two ways. With nothing agreed yet, the remote sections only need mids that are present
// and distinct. Afterwards number, order and content must stay as agreed: audio "1" where audio
// "0" was agreed is reported with its position, 0.
std::optional<std::string> whySectionsDiffer(const std::vector<MediaSection>& remote,
                                             const std::vector<MediaSection>& agreed)
{
    if (agreed.empty()) {
        for (std::size_t i = 0; i < remote.size(); ++i) {
            if (remote[i].mid.empty())
                return "m-section " + std::to_string(i) + " has no mid";
            for (std::size_t j = 0; j < i; ++j)
                if (remote[j].mid == remote[i].mid)
                    return "two m-sections share the mid \"" + remote[i].mid + "\"";
        }
        return std::nullopt;
    }
    if (remote.size() != agreed.size())
        return std::to_string(remote.size()) + " m-sections where " + std::to_string(agreed.size()) + " were agreed";
    for (std::size_t i = 0; i < remote.size(); ++i)
        if (remote[i] != agreed[i])
            return "m-section " + std::to_string(i) + " is " + remote[i].media + " \"" + remote[i].mid + "\" where " +
                   agreed[i].media + " \"" + agreed[i].mid + "\" was agreed";
    return std::nullopt;
}

// Gives the sections the mids of `sections`, matched by position. If the number of sections or a
// medium differs, positions mean nothing and the text is returned as it is. A section without a
// mid is not given one.
std::string withMids(std::string_view text, const std::vector<MediaSection>& sections)
{
    auto current = mediaSections(text);
    if (current.size() != sections.size())
        return std::string(text);
    // Collected over the whole text beforehand, because the group line naming the mids stands
    // above the sections.
    std::vector<std::pair<std::string, std::string>> renamed;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (current[i].media != sections[i].media)
            return std::string(text);
        if (!current[i].mid.empty() && current[i].mid != sections[i].mid)
            renamed.emplace_back(current[i].mid, sections[i].mid);
    }
    if (renamed.empty())
        return std::string(text);
    // Looks up each mid once, by its old name, so even a swap comes out right: with 0 to 1 and 1
    // to 0, "a=group:BUNDLE 0 1" becomes "a=group:BUNDLE 1 0". A mid that is not renamed passes
    // through.
    auto rename = [&](const std::string& mid) {
        for (const auto& [from, to] : renamed)
            if (mid == from)
                return to;
        return mid;
    };
    std::vector<std::string> out;
    for (const auto& l : lines(text)) {
        if (startsWith(l, "a=mid:")) {
            out.push_back("a=mid:" + rename(l.substr(6)));
        } else if (startsWith(l, "a=group:")) {
            // "a=group:BUNDLE 0 1": the semantics, then the mids.
            auto w = words(std::string_view(l).substr(8));
            std::string line = "a=group:" + (w.empty() ? std::string() : w.front());
            for (std::size_t i = 1; i < w.size(); ++i)
                line += " " + rename(w[i]);
            out.push_back(line);
        } else {
            out.push_back(l);
        }
    }
    return join(out);
}

// Looks at the session lines and the first media section, whatever its medium; a value in the
// section overrides the session's. A missing or unknown value gives None.
Setup dtlsSetup(std::string_view text)
{
    std::optional<std::string> value;
    bool seenMedia = false;
    for (const auto& l : lines(text)) {
        if (startsWith(l, "m=")) {
            if (seenMedia)
                break;
            seenMedia = true;
            continue;
        }
        if (startsWith(l, "a=setup:") && (seenMedia || !value))
            value = l.substr(8);
    }
    if (value == "actpass")
        return Setup::ActPass;
    if (value == "active")
        return Setup::Active;
    if (value == "passive")
        return Setup::Passive;
    return Setup::None;
}

// Rewrites the setup lines that are there, at session level and in every section, but adds none.
// Setup::None has no spelling here and leaves the text alone.
std::string withDtlsSetup(std::string_view text, Setup setup)
{
    const char* value = setup == Setup::Active    ? "active"
                        : setup == Setup::Passive ? "passive"
                        : setup == Setup::ActPass ? "actpass"
                                                  : nullptr;
    if (!value)
        return std::string(text);
    auto ls = lines(text);
    for (auto& l : ls)
        if (startsWith(l, "a=setup:"))
            l = std::string("a=setup:") + value;
    return join(ls);
}

// Replaces the value on each fingerprint line, in the session and in the sections alike, and adds
// none. `value` is the whole text after the colon, hash name included.
std::string withFingerprint(std::string_view text, std::string_view value)
{
    auto ls = lines(text);
    for (auto& l : ls)
        if (startsWith(l, "a=fingerprint:"))
            l = "a=fingerprint:" + std::string(value);
    return join(ls);
}

// Puts our id and version into the first o-line and keeps its other fields: with "77" and 3, "o=-
// 5 1 IN IP4 host" becomes "o=- 77 3 IN IP4 host". Text without an o-line gets none.
std::string withOrigin(std::string_view text, std::string_view sessionId, std::uint64_t version)
{
    auto ls = lines(text);
    for (auto& l : ls) {
        if (!startsWith(l, "o="))
            continue;
        // o=<username> <sess-id> <sess-version> <nettype> <addrtype> <address>
        auto w = words(std::string_view(l).substr(2));
        // The fields are addressed by index below, so a line without exactly six words is replaced
        // by a neutral one.
        if (w.size() != 6)
            w = {"-", "", "", "IN", "IP4", "0.0.0.0"};
        w[1] = std::string(sessionId);
        w[2] = std::to_string(version);
        l = "o=" + w[0];
        for (std::size_t i = 1; i < w.size(); ++i)
            l += " " + w[i];
        break;
    }
    return join(ls);
}

// Session id and version as text, so no number is too long for it. Both are empty if the first
// o-line is missing or has fewer than three words.
std::pair<std::string, std::string> originOf(std::string_view text)
{
    for (const auto& l : lines(text)) {
        if (!startsWith(l, "o="))
            continue;
        auto w = words(std::string_view(l).substr(2));
        if (w.size() >= 3)
            return {w[1], w[2]};
        break;
    }
    return {};
}

// Asks only for a v-line and an m-line, anywhere in the text. That tells a description from other
// text and says nothing about its contents.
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
