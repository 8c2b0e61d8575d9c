/*
 * Stateless helpers that build or pick apart pieces of SIP messages, on top of the message
 * parser's own functions. They share no data and do not call one another, so they can be used in
 * any order. Readers report unusable text through an empty optional, or code 0 for a sipfrag,
 * while a bad header line is silently dropped.
 */
#include "platform/sip/message_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tvy::sip {

std::string percentEncode(std::string_view s)
{
    std::string out;
    // The unsigned type keeps bytes above 127 valid for isalnum and limits %02X to two digits, so
    // buf holds the escape and its terminator. "%" is escaped too, so encoding twice changes the
    // text: "+7" gives "%2B7", then "%252B7".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '!' || c == '*' || c == '(' ||
            c == ')' || c == '@') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Needs a non-empty call id before the first ";" and both tags after it, in either order. Unknown
// parameters are skipped, and a repeated tag takes its last value.
std::optional<ReplacesTarget> parseReplaces(std::string_view text)
{
    text = trim(text);
    std::size_t semi = text.find(';');
    if (semi == std::string_view::npos || semi == 0)
        return std::nullopt;
    ReplacesTarget r;
    r.callId = std::string(trim(text.substr(0, semi)));
    std::string_view rest = text.substr(semi + 1);
    while (!rest.empty()) {
        std::size_t e = rest.find(';');
        std::string_view p = trim(rest.substr(0, e));
        std::size_t eq = p.find('=');
        if (eq != std::string_view::npos) {
            auto n = p.substr(0, eq);
            auto v = p.substr(eq + 1);
            if (iequals(n, "to-tag"))
                r.toTag = std::string(v);
            else if (iequals(n, "from-tag"))
                r.fromTag = std::string(v);
        }
        if (e == std::string_view::npos)
            break;
        rest = rest.substr(e + 1);
    }
    if (r.toTag.empty() || r.fromTag.empty())
        return std::nullopt;
    return r;
}

// Copies headers in request order, which keeps the Via stack intact. Names are compared exactly,
// so they must already be in canonical form.
Message responseTo(const Message& req, int status, std::string_view reason, std::string_view toTag)
{
    Message r;
    r.isRequest = false;
    r.status = status;
    r.reason = std::string(reason);
    for (const auto& h : req.headers) {
        if (h.name == "Via" || h.name == "From" || h.name == "Call-ID" || h.name == "CSeq")
            r.headers.push_back(h);
        else if (h.name == "To") {
            std::string to = h.value;
            // A 100 gets no tag, and a To that already has one keeps it.
            if (!toTag.empty() && status > 100) {
                auto na = parseNameAddr(to);
                if (na && na->tag().empty())
                    to += ";tag=" + std::string(toTag);
            }
            r.headers.push_back(Header{"To", to});
        } else if (h.name == "Record-Route" && status > 100 && status < 300) {
            r.headers.push_back(h);
        }
    }
    return r;
}

std::pair<int, std::string> parseSipfrag(std::string_view body)
{
    std::size_t e = body.find('\r');
    if (e == std::string_view::npos)
        e = body.find('\n');
    std::string_view line = body.substr(0, e);
    // The length check makes indexes 8 to 10 valid below. "SIP/2.0 200 OK" gives 200 and "OK";
    // without a reason the text is empty.
    if (line.substr(0, 8) != "SIP/2.0 " || line.size() < 11)
        return {0, {}};
    int code = 0;
    for (int i = 8; i < 11; ++i) {
        if (!std::isdigit((unsigned char)line[i]))
            return {0, {}};
        code = code * 10 + (line[i] - '0');
    }
    return {code, std::string(line.size() > 12 ? line.substr(12) : std::string_view{})};
}

void addHeaderLine(Message& m, const std::string& line)
{
    std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return;
    std::string_view name = trim(std::string_view(line).substr(0, colon));
    std::string_view value = trim(std::string_view(line).substr(colon + 1));
    if (!isHeaderToken(name) || value.find_first_of("\r\n") != std::string_view::npos)
        return; // never let a header line smuggle another
    m.addHeader(name, value);
}

std::optional<std::string> firstContactUri(const Message& m)
{
    const std::string* c = m.header("Contact");
    if (!c)
        return std::nullopt;
    auto parts = splitList(*c);
    if (parts.empty())
        return std::nullopt;
    auto na = parseNameAddr(parts.front());
    if (!na)
        return std::nullopt;
    return na->uri.toString();
}

std::optional<std::int64_t> deltaSeconds(std::string_view value)
{
    value = trim(value);
    std::int64_t v = 0;
    std::size_t i = 0;
    // Stops at the first non-digit, so "60;x" gives 60. Capping at each digit keeps a long run
    // from growing v without bound.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        v = std::min<std::int64_t>(kMaxDeltaSeconds, v * 10 + (value[i] - '0'));
    if (i == 0)
        return std::nullopt;
    return v;
}

} // namespace tvy::sip
