/*
 * Reads SIP messages from text, writes them back and takes apart the values their headers carry.
 * parse() applies the size limit and hands over to parseMessage(), which walks the start line, the
 * headers and the body and then tries the mandatory headers with the same value parsers that
 * callers use. The parser and addHeader() both store header names in their full usual spelling,
 * and the lookups count on it: they translate only the name asked for. Values stay plain text in
 * the message, so callers split and parse them when they need the pieces.
 */
#include "platform/sip/message.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tvy::sip {

namespace {

// ASCII only and independent of the locale, since protocol names must compare the same everywhere:
// 'A' is 65 and becomes 97, 'a'. Other bytes pass unchanged.
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// One row of the table below: the spelling that is stored and sent, the one-letter form, and
// whether the parser refuses a second copy.
struct KnownHeader {
    std::string_view name;
    char compact; // 0: none
    bool single;
};

// Known names in their usual spelling. "single" marks headers that a message
// may carry only once; a second copy makes the message ambiguous.
constexpr std::array<KnownHeader, 45> kKnown{{
    {"Via", 'v', false},
    {"From", 'f', true},
    {"To", 't', true},
    {"Call-ID", 'i', true},
    {"CSeq", 0, true},
    {"Contact", 'm', false},
    {"Max-Forwards", 0, true},
    {"Content-Length", 'l', true},
    {"Content-Type", 'c', true},
    {"Content-Encoding", 'e', true},
    {"Content-Disposition", 0, true},
    {"Route", 0, false},
    {"Record-Route", 0, false},
    {"Expires", 0, true},
    {"Min-Expires", 0, true},
    {"User-Agent", 0, false},
    {"Server", 0, false},
    {"Allow", 0, false},
    {"Supported", 'k', false},
    {"Require", 0, false},
    {"Proxy-Require", 0, false},
    {"Unsupported", 0, false},
    {"Session-Expires", 'x', true},
    {"Min-SE", 0, true},
    {"WWW-Authenticate", 0, false},
    {"Proxy-Authenticate", 0, false},
    {"Authorization", 0, false},
    {"Proxy-Authorization", 0, false},
    {"Event", 'o', true},
    {"Subscription-State", 0, true},
    {"Refer-To", 'r', true},
    {"Referred-By", 'b', true},
    {"Replaces", 0, true},
    {"Accept", 0, false},
    {"Allow-Events", 'u', false},
    {"Subject", 's', true},
    {"Reason", 0, false},
    {"RSeq", 0, true},
    {"RAck", 0, true},
    {"Timestamp", 0, true},
    {"Date", 0, true},
    {"Organization", 0, true},
    {"Priority", 0, true},
    {"Retry-After", 0, true},
    {"Warning", 0, false},
}};

// Finds the row for a name in any case. A single letter is looked up as a compact form only, so
// "f" gives From and "z" gives null. The pointer leads into the constant table, so it stays valid
// and two results can be compared by address.
const KnownHeader* findKnown(std::string_view name)
{
    if (name.size() == 1) {
        char c = lower(name[0]);
        for (const auto& k : kKnown)
            if (k.compact == c)
                return &k;
        return nullptr;
    }
    for (const auto& k : kKnown)
        if (k.name.size() == name.size() && iequals(k.name, name))
            return &k;
    return nullptr;
}

inline bool isTokenChar(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '.': case '!': case '%': case '*': case '_': case '+': case '`': case '\'': case '~':
        return true;
    default:
        return false;
    }
}

// Used for methods, header names, URI schemes and the Via transport. An empty text is not a token,
// which spares callers a check of their own.
bool isToken(std::string_view s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (!isTokenChar(c))
            return false;
    return true;
}

// Printable text for a header value: no control characters but HT.
bool isValueText(std::string_view s)
{
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return false;
    return true;
}

// Space, control characters and bytes from 0x7f up are refused; other bytes must arrive
// percent-escaped.
bool isUriText(std::string_view s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    return true;
}

// "SIP/" digits "." digits
bool isSipVersion(std::string_view v)
{
    // Seven characters is the shortest form, as in "SIP/2.0".
    if (v.size() < 7 || v.substr(0, 4) != "SIP/")
        return false;
    v.remove_prefix(4);
    std::size_t dot = v.find('.');
    // Digits are needed on both sides of the dot, so "SIP/.5" and "SIP/2." fail. A second dot
    // fails in the loop, as it is no digit.
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == v.size())
        return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i != dot && !(v[i] >= '0' && v[i] <= '9'))
            return false;
    return true;
}

template <class T>
bool parseNumber(std::string_view s, T& out)
{
    // Ten characters hold any 32-bit value. The whole text must be used up, so "12a" fails, and a
    // number too large for T fails through ec instead of wrapping.
    if (s.empty() || s.size() > 10)
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// Marks the result as failed but keeps what `partial` holds so far, so that the caller can still
// see the headers read before the error. `message` stays empty.
ParseResult fail(ParseResult&& r, int status, std::string why)
{
    r.errorStatus = status;
    r.error = std::move(why);
    return std::move(r);
}

// Parses "name=value;name2;name3=\"quoted\"" after a leading ';' has been
// consumed by the caller (text starts at the first param name).
bool parseParams(std::string_view s, std::vector<Param>& out, char sep = ';')
{
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        std::size_t ns = i;
        while (i < s.size() && s[i] != '=' && s[i] != sep)
            ++i;
        Param p;
        p.name = std::string(trim(s.substr(ns, i - ns)));
        // A name is required between separators: "a;;b" and "a; " are refused. A single separator
        // at the very end, as in "a=1;", is accepted because the loop stops after stepping over
        // it.
        if (p.name.empty())
            return false;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
                ++i;
            // Set even when nothing follows the '=', which keeps "x=" apart from the bare flag
            // "x".
            p.hasValue = true;
            // Inside quotes the separator is ordinary text, so qop="auth,auth-int" stays one value
            // in a comma list. The value is stored without its quotes and with the backslash
            // escapes undone.
            if (i < s.size() && s[i] == '"') {
                ++i;
                std::string v;
                while (i < s.size() && s[i] != '"') {
                    if (s[i] == '\\' && i + 1 < s.size())
                        ++i;
                    v.push_back(s[i]);
                    ++i;
                }
                if (i >= s.size())
                    return false; // unterminated quote
                ++i;
                p.value = std::move(v);
                // Whatever stands between the closing quote and the next separator is skipped.
                while (i < s.size() && s[i] != sep)
                    ++i;
            } else {
                std::size_t vs = i;
                while (i < s.size() && s[i] != sep)
                    ++i;
                p.value = std::string(trim(s.substr(vs, i - vs)));
            }
        }
        out.push_back(std::move(p));
        if (i < s.size())
            ++i; // separator
    }
    return true;
}

// Names compare without regard to case, and the first of several equal names wins.
const Param* findParam(const std::vector<Param>& ps, std::string_view name)
{
    for (const auto& p : ps)
        if (iequals(p.name, name))
            return &p;
    return nullptr;
}

// Replaces the first parameter of that name where it stands, or adds one at the end. An empty
// value makes it a bare flag: setting "lr" to "" is later written as ";lr" without '='.
void setParamIn(std::vector<Param>& ps, std::string_view name, std::string_view value)
{
    for (auto& p : ps)
        if (iequals(p.name, name)) {
            p.value = std::string(value);
            p.hasValue = !value.empty();
            return;
        }
    ps.push_back(Param{std::string(name), std::string(value), !value.empty()});
}

void appendParams(std::string& out, const std::vector<Param>& ps)
{
    for (const auto& p : ps) {
        out += ';';
        out += p.name;
        if (p.hasValue) {
            out += '=';
            out += p.value;
        }
    }
}

} // namespace

// Strips spaces and tabs at both ends, not line breaks. The result is a view into the same
// characters, so it lives no longer than they do.
std::string_view trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Undoes percent escapes once: "a%20b" becomes "a b", and "%2541" becomes "%41" without being
// decoded again. A '%' that is not followed by two hex digits is kept as it is, so this never
// fails.
std::string unescape(std::string_view s)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = lower(c);
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie within the text: in "%41" the test is 0 + 2 < 3, while "%4" falls
        // through and is copied.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Gives the table's spelling, so "m" and "CONTACT" both become "Contact". A name not in the table
// comes back as it was written.
std::string canonicalHeaderName(std::string_view name)
{
    if (const KnownHeader* k = findKnown(name))
        return std::string(k->name);
    return std::string(name);
}

bool headerNameEquals(std::string_view a, std::string_view b)
{
    if (iequals(a, b))
        return true;
    const KnownHeader* ka = findKnown(a);
    // The null test matters: without it two different names, both absent from the table, would
    // count as equal. "i" and "Call-ID" meet in the same row.
    return ka && ka == findKnown(b);
}

bool isHeaderToken(std::string_view name) { return isToken(name); }

// Compact forms and other spellings work too, as findKnown() takes them. A header not in the table
// may repeat.
bool isSingleHeader(std::string_view canonicalName)
{
    const KnownHeader* k = findKnown(canonicalName);
    return k && k->single;
}

// ---- Message -------------------------------------------------------------

const std::string* Message::header(std::string_view name) const
{
    // Stored names are canonical, so a plain case-insensitive compare works
    // once the asked name is canonical too.
    const KnownHeader* k = findKnown(name);
    std::string_view want = k ? k->name : name;
    // The first match in message order is returned. The pointer leads into `headers`, so adding or
    // removing a header can leave it dangling.
    for (const auto& h : headers)
        if (h.name.size() == want.size() && iequals(h.name, want))
            return &h.value;
    return nullptr;
}

// The fallback stands in for a missing header only; one that is present but empty gives an empty
// string.
std::string Message::headerOr(std::string_view name, std::string_view fallback) const
{
    const std::string* v = header(name);
    return v ? *v : std::string(fallback);
}

// Gives one entry for each header line, in order. A line that lists several values, such as
// "<sip:a>, <sip:b>", stays one entry, which callers take apart with splitList().
std::vector<std::string> Message::headerValues(std::string_view name) const
{
    const KnownHeader* k = findKnown(name);
    std::string_view want = k ? k->name : name;
    std::vector<std::string> out;
    for (const auto& h : headers)
        if (iequals(h.name, want))
            out.push_back(h.value);
    return out;
}

// Adds at the end without looking for an earlier copy, even for headers allowed only once. Use
// setHeader() to replace one.
void Message::addHeader(std::string_view name, std::string_view value)
{
    headers.push_back(Header{canonicalHeaderName(name), std::string(value)});
}

// Removes every copy and adds the new one at the end, so the header's place may change. `value`
// must not point into a header being replaced, because that text is gone before the new value is
// copied.
void Message::setHeader(std::string_view name, std::string_view value)
{
    removeHeader(name);
    addHeader(name, value);
}

void Message::removeHeader(std::string_view name)
{
    std::string want = canonicalHeaderName(name);
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&](const Header& h) { return iequals(h.name, want); }),
                  headers.end());
}

// Puts the header before the first one of its name, or at the very front when there is none. With
// Via a and From present, adding Via b gives Via b, Via a, From, so the newest Via is on top.
void Message::prependHeader(std::string_view name, std::string_view value)
{
    std::string want = canonicalHeaderName(name);
    auto it = std::find_if(headers.begin(), headers.end(), [&](const Header& h) { return iequals(h.name, want); });
    if (it == headers.end())
        it = headers.begin();
    headers.insert(it, Header{std::move(want), std::string(value)});
}

// Appends to `out` without clearing it. The form of the first line depends on isRequest alone.
void Message::serializeTo(std::string& out) const
{
    // An estimate that saves reallocations: each header adds 4 for ": " and the line end, and 64
    // covers the fixed parts. Too small a guess costs time only, as the string still grows.
    std::size_t size = 64 + body.size();
    for (const auto& h : headers)
        size += h.name.size() + h.value.size() + 4;
    out.reserve(out.size() + size);
    if (isRequest) {
        out += method;
        out += ' ';
        out += uri;
        out += " SIP/2.0\r\n";
    } else {
        out += "SIP/2.0 ";
        char buf[8];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, status);
        out.append(buf, p);
        out += ' ';
        out += reason;
        out += "\r\n";
    }
    for (const auto& h : headers) {
        // A stored Content-Length is passed over, as the one written below is counted from the
        // body. The output thus has exactly one, and it fits even after the body was changed.
        if (h.name.size() == 14 && iequals(h.name, "Content-Length"))
            continue;
        out += h.name;
        out += ": ";
        out += h.value;
        out += "\r\n";
    }
    out += "Content-Length: ";
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, body.size());
    out.append(buf, p);
    out += "\r\n\r\n";
    out += body;
}

std::string Message::serialize() const
{
    std::string out;
    serializeTo(out);
    return out;
}

// A short text, such as "200 OK (INVITE)" for a response. The method in brackets comes from CSeq
// and is left out when that is missing or unreadable.
std::string Message::summary() const
{
    if (isRequest)
        return method + " " + uri;
    std::string m;
    if (auto cs = header("CSeq"))
        if (auto c = parseCSeq(*cs))
            m = " (" + c->method + ")";
    return std::to_string(status) + " " + reason + m;
}

// ---- Parser --------------------------------------------------------------

namespace {

// The parser proper. `headOnly`: the data is the start of a message that is
// too large, read only for its start line and headers (no body).
ParseResult parseMessage(std::string_view data, const Limits& limits, bool headOnly)
{
    ParseResult r;
    // The message is built inside `partial`, so each early return hands back what was read up to
    // then.
    Message& m = r.partial;
    if (data.empty())
        return fail(std::move(r), 400, "Empty message");

    // The first blank line ends the headers; later ones belong to the body.
    std::size_t headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string_view::npos)
        return fail(std::move(r), 400, "Missing end of headers");
    std::string_view head = data.substr(0, headEnd + 2); // keeps the last line's CRLF
    std::string_view body = data.substr(headEnd + 4);

    std::size_t pos = 0;
    auto nextLine = [&](std::string_view& line) -> int {
        // 0: got a line, 1: end, 2: bad line ending, 3: too long
        if (pos >= head.size())
            return 1;
        // Only CR and LF together end a line. A CR on its own gives 2, and so does a bare LF
        // inside the line, so a header cannot hide another one behind a single line break.
        std::size_t e = head.find('\r', pos);
        if (e == std::string_view::npos || e + 1 >= head.size() || head[e + 1] != '\n')
            return 2;
        line = head.substr(pos, e - pos);
        pos = e + 2;
        if (line.size() > limits.maxLineLength)
            return 3;
        if (line.find('\n') != std::string_view::npos)
            return 2;
        return 0;
    };

    std::string_view line;
    bool otherVersion = false;
    int lr = nextLine(line);
    if (lr == 3)
        return fail(std::move(r), 400, "Line Too Long");
    if (lr != 0)
        return fail(std::move(r), 400, "Bad Start Line");

    // This test cannot mistake a request for a response: a request starts with its method, and '/'
    // is not allowed in one.
    if (line.substr(0, 8) == "SIP/2.0 ") {
        m.isRequest = false;
        std::string_view rest = line.substr(8);
        // The code is three digits, followed by a space or nothing: "200" passes without a reason,
        // "2000" does not.
        if (rest.size() < 3 || (rest.size() > 3 && rest[3] != ' '))
            return fail(std::move(r), 400, "Bad Status Line");
        int code = 0;
        if (!parseNumber(rest.substr(0, 3), code) || code < 100 || code > 699)
            return fail(std::move(r), 400, "Bad Status Code");
        m.status = code;
        // In "200 OK" the reason starts at index 4; "200 " has none, and the reason stays empty.
        std::string_view reason = rest.size() > 4 ? rest.substr(4) : std::string_view{};
        if (!isValueText(reason))
            return fail(std::move(r), 400, "Bad Reason Phrase");
        m.reason = std::string(reason);
    } else {
        std::size_t s1 = line.find(' ');
        // A request line has exactly two spaces. With fewer, or with a third, the boundaries of
        // the URI would be unclear, so the line is refused.
        std::size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        if (s2 == std::string_view::npos || line.find(' ', s2 + 1) != std::string_view::npos)
            return fail(std::move(r), 400, "Bad Request Line");
        std::string_view method = line.substr(0, s1);
        std::string_view uri = line.substr(s1 + 1, s2 - s1 - 1);
        std::string_view version = line.substr(s2 + 1);
        if (!isToken(method))
            return fail(std::move(r), 400, "Bad Method");
        if (!isUriText(uri) || uri.find(':') == std::string_view::npos)
            return fail(std::move(r), 400, "Bad Request-URI");
        if (version != "SIP/2.0") {
            // Another SIP version is answered with 505 once the headers that
            // name the transaction are read; anything else is not SIP at all.
            if (!isSipVersion(version))
                return fail(std::move(r), 400, "Bad Version");
            otherVersion = true;
        }
        m.isRequest = true;
        m.method = std::string(method);
        m.uri = std::string(uri);
    }

    m.headers.reserve(16);
    while ((lr = nextLine(line)) == 0) {
        if (line.empty())
            return fail(std::move(r), 400, "Empty Header Line");
        if (line[0] == ' ' || line[0] == '\t') {
            // A folded line continues the header before it (RFC 3261 7.3.1):
            // the line break and the leading white space become one space.
            if (m.headers.empty())
                return fail(std::move(r), 400, "Bad Header");
            std::string_view more = trim(line);
            if (!isValueText(more))
                return fail(std::move(r), 400, "Bad Header Value");
            Header& h = m.headers.back();
            // The 3 stands for ": " after the name and the space that joins the pieces. The whole
            // header is measured each time, so many short folded lines cannot build one above the
            // limit.
            if (h.name.size() + h.value.size() + more.size() + 3 > limits.maxLineLength)
                return fail(std::move(r), 400, "Line Too Long");
            if (!more.empty()) {
                if (!h.value.empty())
                    h.value += ' ';
                h.value += more;
            }
            continue;
        }
        // Tested before a new header is read, so at most maxHeaders are stored. Folded lines do
        // not count, as they extend an existing entry.
        if (m.headers.size() >= limits.maxHeaders)
            return fail(std::move(r), 400, "Too Many Headers");
        // The first colon ends the name; later ones, as in a SIP URI, belong to the value.
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return fail(std::move(r), 400, "Bad Header");
        std::string_view name = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        if (!isToken(name))
            return fail(std::move(r), 400, "Bad Header Name");
        if (!isValueText(value))
            return fail(std::move(r), 400, "Bad Header Value");
        const KnownHeader* k = findKnown(name);
        // The line as it is written back (the full name, ": " and the value)
        // keeps to the limit too, as a folded header's does: whatever is
        // read can be read again in the form it is sent on.
        if ((k ? k->name.size() : name.size()) + 2 + value.size() > limits.maxLineLength)
            return fail(std::move(r), 400, "Line Too Long");
        // Stored names are already in full form, so "i: x" after "Call-ID: y" is found as a
        // duplicate too.
        if (k && k->single) {
            for (const auto& h : m.headers)
                if (h.name.size() == k->name.size() && iequals(h.name, k->name))
                    return fail(std::move(r), 400, "Duplicate " + std::string(k->name));
        }
        m.headers.push_back(Header{k ? std::string(k->name) : std::string(name), std::string(value)});
    }
    // The loop ends on anything but a good line, and only 1 means that the headers were read to
    // their end.
    if (lr == 3)
        return fail(std::move(r), 400, "Line Too Long");
    if (lr != 1)
        return fail(std::move(r), 400, "Bad Line Ending");

    // Without this header the body is all that follows the blank line. With `headOnly` the
    // announced length may exceed what is present, because the data was cut at the size limit.
    const std::string* contentLength = m.header("Content-Length");
    if (contentLength) {
        std::size_t n = 0;
        if (!parseNumber(std::string_view(*contentLength), n))
            return fail(std::move(r), 400, "Bad Content-Length");
        // One message per frame: bytes past the body are not a next message
        // and are dropped; a body shorter than announced is refused.
        if (n > body.size() && !headOnly)
            return fail(std::move(r), 400, "Content-Length Mismatch");
        body = body.substr(0, n);
    }
    // Comes after the header loop so that `partial` holds the headers for the reply, and before
    // the checks below, so 505 takes precedence over a missing mandatory header.
    if (otherVersion)
        return fail(std::move(r), 505, "Version Not Supported");

    // Headers every message needs to be matched to a transaction or dialog.
    const std::string* via = m.header("Via");
    const std::string* from = m.header("From");
    const std::string* to = m.header("To");
    const std::string* callId = m.header("Call-ID");
    const std::string* cseq = m.header("CSeq");
    if (!via || !from || !to || !callId || !cseq)
        return fail(std::move(r), 400, "Missing Mandatory Header");
    if (callId->empty() || callId->find_first_of(" \t") != std::string::npos)
        return fail(std::move(r), 400, "Bad Call-ID");
    auto cs = parseCSeq(*cseq);
    if (!cs)
        return fail(std::move(r), 400, "Bad CSeq");
    // The method is compared with its case, and for requests only, as a response has no method of
    // its own to compare.
    if (m.isRequest && cs->method != m.method)
        return fail(std::move(r), 400, "CSeq Method Mismatch");
    // Only the topmost Via is checked. One header line may list several, so it is split first and
    // its first entry parsed.
    auto vias = splitList(*via);
    if (vias.empty() || !parseVia(vias.front()))
        return fail(std::move(r), 400, "Bad Via");
    // A trial run: the parsed parts are dropped and the text is kept, but later code can count on
    // both headers being readable.
    if (!parseNameAddr(*from) || !parseNameAddr(*to))
        return fail(std::move(r), 400, "Bad From or To");
    if (const std::string* mf = m.header("Max-Forwards")) {
        int n = 0;
        if (!parseNumber(std::string_view(*mf), n) || n > 255)
            return fail(std::move(r), 400, "Bad Max-Forwards");
    }
    // The Contact becomes the dialog's remote target (see Dialog::routeFrom), where later requests
    // are sent.
    if (m.isRequest && m.method == "INVITE" && !m.header("Contact"))
        return fail(std::move(r), 400, "Missing Contact");

    if (!headOnly)
        m.body = std::string(body);
    // `m` refers to `partial`, so its contents move to `message` and `partial` is then reset. A
    // successful result therefore carries its data in `message` only.
    r.message.emplace(std::move(m));
    r.partial = Message{};
    return r;
}

} // namespace

ParseResult parse(std::string_view data, const Limits& limits)
{
    if (data.size() <= limits.maxMessageSize)
        return parseMessage(data, limits, /*headOnly=*/false);
    // Too large: refused whole, but its headers are read from the part within
    // the limit, so that a request can still be answered with 413.
    ParseResult head = parseMessage(data.substr(0, limits.maxMessageSize), limits, /*headOnly=*/true);
    ParseResult r;
    // When the part within the limit is not a readable message by itself, for instance because its
    // headers run past the cut, `partial` stays empty. The error is 413 in either case, and the
    // inner one is dropped.
    if (head.ok())
        r.partial = std::move(*head.message);
    return fail(std::move(r), 413, "Request Entity Too Large");
}

// ---- Header value pieces -------------------------------------------------

std::vector<std::string_view> splitList(std::string_view value)
{
    // Splits at commas outside quotes and angle brackets: "A, B" <sip:a@x>, <sip:b@y> with the
    // first name quoted gives two parts. Empty parts are left out, so "a,,b" gives two as well.
    // The parts are views into `value`, which must outlive them.
    std::vector<std::string_view> out;
    bool quoted = false;
    int angle = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (quoted) {
            // Skips the escaped character, so that an escaped quote does not end the quoted text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '<') {
            ++angle;
        } else if (c == '>') {
            // A stray '>' must not take the depth below zero, or the commas after it would no
            // longer split.
            if (angle > 0)
                --angle;
        } else if (c == ',' && angle == 0) {
            auto part = trim(value.substr(start, i - start));
            if (!part.empty())
                out.push_back(part);
            start = i + 1;
        }
    }
    // The last part has no comma after it. With a quote left open, everything from the last split
    // on ends up here as one part.
    auto part = trim(value.substr(start));
    if (!part.empty())
        out.push_back(part);
    return out;
}

// Gives an empty string both for a missing parameter and for one without a value; hasParam() tells
// them apart.
std::string Uri::param(std::string_view name) const
{
    const Param* p = findParam(params, name);
    return p ? p->value : std::string{};
}
bool Uri::hasParam(std::string_view name) const { return findParam(params, name) != nullptr; }
void Uri::setParam(std::string_view name, std::string_view value) { setParamIn(params, name, value); }

std::string Uri::hostPort() const
{
    std::string s = host;
    // Port 0 means that none was given, and then no colon is written. An IPv6 host already carries
    // its brackets.
    if (port) {
        s += ':';
        s += std::to_string(port);
    }
    return s;
}

std::string Uri::toString() const
{
    std::string s = scheme;
    s += ':';
    if (!user.empty()) {
        s += user;
        if (!password.empty()) {
            s += ':';
            s += password;
        }
        s += '@';
    }
    s += hostPort();
    appendParams(s, params);
    if (!headers.empty()) {
        s += '?';
        s += headers;
    }
    return s;
}

std::optional<Uri> parseUri(std::string_view text)
{
    text = trim(text);
    Uri u;
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::string_view scheme = text.substr(0, colon);
    if (!isToken(scheme))
        return std::nullopt;
    u.scheme = std::string(scheme);
    // The scheme is lowered before the comparison below, so "SIP:" is read like "sip:".
    for (auto& c : u.scheme)
        c = lower(c);
    std::string_view rest = text.substr(colon + 1);
    if (u.scheme != "sip" && u.scheme != "sips") {
        // tel: and others: keep the rest as the user part
        if (rest.empty())
            return std::nullopt;
        u.user = std::string(rest);
        return u;
    }
    // The header part is cut off first, so that an '@', ';' or ':' in it is not taken for a
    // boundary of the address.
    std::size_t q = rest.find('?');
    if (q != std::string_view::npos) {
        u.headers = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    // The user part is split off before parameters are looked for, so a ';' in front of the '@'
    // stays in the user: "+1;x=2@host" has the user "+1;x=2" and no parameters.
    std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view userinfo = rest.substr(0, at);
        std::size_t pc = userinfo.find(':');
        // The user and password stay percent-escaped as received; unescape() is a separate step.
        // Without a colon the position is npos, and the whole text becomes the user.
        u.user = std::string(userinfo.substr(0, pc));
        if (pc != std::string_view::npos)
            u.password = std::string(userinfo.substr(pc + 1));
        rest = rest.substr(at + 1);
    }
    std::size_t semi = rest.find(';');
    std::string_view hostport = rest.substr(0, semi);
    if (semi != std::string_view::npos && !parseParams(rest.substr(semi + 1), u.params))
        return std::nullopt;
    if (hostport.empty())
        return std::nullopt;
    std::string_view host = hostport;
    std::string_view portText;
    // An IPv6 address contains colons itself, so the port is looked for only after the ']'.
    // "[::1]:5060" gives the host "[::1]", brackets kept, and port 5060.
    if (hostport[0] == '[') {
        std::size_t close = hostport.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = hostport.substr(0, close + 1);
        if (close + 1 < hostport.size()) {
            if (hostport[close + 1] != ':')
                return std::nullopt;
            portText = hostport.substr(close + 2);
        }
    } else {
        std::size_t pc = hostport.find(':');
        if (pc != std::string_view::npos) {
            host = hostport.substr(0, pc);
            portText = hostport.substr(pc + 1);
        }
    }
    if (host.empty())
        return std::nullopt;
    for (unsigned char c : host)
        if (c <= 0x20 || c >= 0x7f || c == '<' || c == '>' || c == '"')
            return std::nullopt;
    // The second test catches "host:", where a colon announces a port that is not there:
    // parseNumber() refuses the empty text. With no colon at all the port is left unset.
    if (!portText.empty() || (hostport.back() == ':')) {
        int port = 0;
        if (!parseNumber(portText, port) || port < 1 || port > 65535)
            return std::nullopt;
        u.port = port;
    }
    u.host = std::string(host);
    return u;
}

std::string NameAddr::param(std::string_view name) const
{
    const Param* p = findParam(params, name);
    return p ? p->value : std::string{};
}
bool NameAddr::hasParam(std::string_view name) const { return findParam(params, name) != nullptr; }
void NameAddr::setParam(std::string_view name, std::string_view value) { setParamIn(params, name, value); }

// The URI is put in angle brackets even when it was read without them. That keeps its own
// parameters apart from those of the header, such as the tag, which follow the '>'.
std::string NameAddr::toString() const
{
    std::string s;
    if (!displayName.empty()) {
        s += '"';
        for (char c : displayName) {
            if (c == '"' || c == '\\')
                s += '\\';
            s += c;
        }
        s += "\" ";
    }
    s += '<';
    s += uri.toString();
    s += '>';
    appendParams(s, params);
    return s;
}

// Reads the three forms of an address: a quoted name with <uri>, an optional plain name with
// <uri>, and a bare URI. Text that fits none of them, or whose URI parseUri() refuses, gives
// nullopt.
std::optional<NameAddr> parseNameAddr(std::string_view text)
{
    text = trim(text);
    NameAddr na;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '"') {
        std::size_t j = 1;
        std::string dn;
        while (j < text.size() && text[j] != '"') {
            if (text[j] == '\\' && j + 1 < text.size())
                ++j;
            dn.push_back(text[j]);
            ++j;
        }
        if (j >= text.size())
            return std::nullopt;
        na.displayName = std::move(dn);
        // From here on the search skips the quoted name, so that a '<' inside the quotes is not
        // taken for the start of the URI.
        i = j + 1;
    }
    std::size_t lt = text.find('<', i);
    std::string_view paramsText;
    if (lt != std::string_view::npos) {
        // Without a quoted name, the text before '<' is the name, possibly empty. After a quoted
        // one only white space may stand there.
        if (na.displayName.empty()) {
            auto dn = trim(text.substr(i, lt - i));
            na.displayName = std::string(dn);
        } else if (!trim(text.substr(i, lt - i)).empty()) {
            return std::nullopt;
        }
        std::size_t gt = text.find('>', lt);
        if (gt == std::string_view::npos)
            return std::nullopt;
        auto uri = parseUri(text.substr(lt + 1, gt - lt - 1));
        if (!uri)
            return std::nullopt;
        na.uri = std::move(*uri);
        // After the '>' comes either nothing or a ';' with the header's parameters; those inside
        // the brackets were already given to the URI.
        std::string_view rest = trim(text.substr(gt + 1));
        if (!rest.empty()) {
            if (rest[0] != ';')
                return std::nullopt;
            paramsText = rest.substr(1);
        }
    } else {
        // A quoted name needs angle brackets after it; followed by a bare URI it is refused.
        if (i != 0)
            return std::nullopt;
        // addr-spec: parameters after the URI belong to the header
        std::size_t semi = text.find(';');
        auto uri = parseUri(text.substr(0, semi));
        if (!uri)
            return std::nullopt;
        na.uri = std::move(*uri);
        if (semi != std::string_view::npos)
            paramsText = text.substr(semi + 1);
    }
    if (!paramsText.empty() && !parseParams(paramsText, na.params))
        return std::nullopt;
    return na;
}

std::string Via::branch() const { return param("branch"); }
std::string Via::param(std::string_view name) const
{
    const Param* p = findParam(params, name);
    return p ? p->value : std::string{};
}

// Reads a single Via entry, so a list must go through splitList() first. The protocol name may be
// in any case, but the version must be exactly 2.0.
std::optional<Via> parseVia(std::string_view text)
{
    text = trim(text);
    // SIP / 2.0 / transport SP host[:port] *(;param)
    std::size_t sp = text.find_first_of(" \t");
    if (sp == std::string_view::npos)
        return std::nullopt;
    std::string_view proto = text.substr(0, sp);
    std::size_t s1 = proto.find('/');
    std::size_t s2 = s1 == std::string_view::npos ? s1 : proto.find('/', s1 + 1);
    if (s2 == std::string_view::npos || !iequals(proto.substr(0, s1), "SIP") || proto.substr(s1 + 1, s2 - s1 - 1) != "2.0")
        return std::nullopt;
    Via v;
    v.transport = std::string(proto.substr(s2 + 1));
    if (!isToken(v.transport))
        return std::nullopt;
    std::string_view rest = trim(text.substr(sp));
    std::size_t semi = rest.find(';');
    std::string_view hostport = trim(rest.substr(0, semi));
    if (hostport.empty())
        return std::nullopt;
    // For an IPv6 host the port colon is the one right after the ']', so "[::1]" alone has no
    // port. For other hosts the last colon counts.
    std::size_t pc = hostport[0] == '[' ? hostport.find("]:") : hostport.rfind(':');
    if (pc != std::string_view::npos) {
        std::size_t portAt = hostport[0] == '[' ? pc + 2 : pc + 1;
        int port = 0;
        if (!parseNumber(hostport.substr(portAt), port) || port < 1 || port > 65535)
            return std::nullopt;
        v.port = port;
        // For IPv6, `pc` is the position of the ']', and one more keeps the bracket in the host.
        v.host = std::string(hostport.substr(0, hostport[0] == '[' ? pc + 1 : pc));
    } else {
        v.host = std::string(hostport);
    }
    if (semi != std::string_view::npos && !parseParams(rest.substr(semi + 1), v.params))
        return std::nullopt;
    return v;
}

// Reads a number and a method, as in "314 INVITE". White space must stand between them, and the
// number must stay below 2^31, so 2147483647 is the highest accepted.
std::optional<CSeq> parseCSeq(std::string_view text)
{
    text = trim(text);
    std::size_t sp = text.find_first_of(" \t");
    if (sp == std::string_view::npos)
        return std::nullopt;
    CSeq c;
    if (!parseNumber(text.substr(0, sp), c.number) || c.number > 0x7fffffffu)
        return std::nullopt;
    std::string_view method = trim(text.substr(sp));
    if (!isToken(method))
        return std::nullopt;
    c.method = std::string(method);
    return c;
}

std::string Challenge::param(std::string_view name) const
{
    const Param* p = findParam(params, name);
    return p ? p->value : std::string{};
}

// Reads one challenge: a scheme, white space, then parameters separated by commas instead of
// semicolons. The text is not split first, since splitList() would cut it at those very commas. A
// scheme with nothing after it is refused.
std::optional<Challenge> parseChallenge(std::string_view text)
{
    text = trim(text);
    std::size_t sp = text.find_first_of(" \t");
    if (sp == std::string_view::npos)
        return std::nullopt;
    Challenge c;
    c.scheme = std::string(text.substr(0, sp));
    if (!isToken(c.scheme))
        return std::nullopt;
    if (!parseParams(trim(text.substr(sp)), c.params, ','))
        return std::nullopt;
    return c;
}

} // namespace tvy::sip
