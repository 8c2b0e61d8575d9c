#pragma once

// SIP messages: a strict, bounded parser and a serializer.
//
// The parser takes one whole message (a WebSocket frame carries exactly one)
// and either gives a Message or an error with the status a server answers
// (400 or 413). It never reads past the input, never recurses, and keeps to
// the limits below, so hostile input costs at most linear time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvy::sip {

struct Limits {
    std::size_t maxMessageSize = 64 * 1024;
    std::size_t maxHeaders = 100;
    std::size_t maxLineLength = 8 * 1024;
};

struct Header {
    std::string name; // canonical form ("Call-ID" for "i" or "call-id")
    std::string value;
};

class Message {
public:
    bool isRequest = true;
    // Request line
    std::string method;
    std::string uri;
    // Status line
    int status = 0;
    std::string reason;

    std::vector<Header> headers;
    std::string body;

    bool isResponse() const { return !isRequest; }

    // The first value of a header (name compared case-insensitively, compact
    // forms accepted), or nullptr.
    const std::string* header(std::string_view name) const;
    std::string headerOr(std::string_view name, std::string_view fallback = {}) const;
    // Every value of a header, in order. Comma-separated values of one line
    // are not split (see splitList).
    std::vector<std::string> headerValues(std::string_view name) const;
    bool hasHeader(std::string_view name) const { return header(name) != nullptr; }

    void addHeader(std::string_view name, std::string_view value);
    void setHeader(std::string_view name, std::string_view value); // replaces all of that name
    void removeHeader(std::string_view name);
    // Adds a header before the first header of that name (or first of all).
    void prependHeader(std::string_view name, std::string_view value);

    // Wire form. Content-Length is always written from the body.
    std::string serialize() const;
    void serializeTo(std::string& out) const;

    // Short description for logs: "INVITE sip:x" or "200 OK (INVITE)".
    std::string summary() const;
};

struct ParseResult {
    std::optional<Message> message;
    int errorStatus = 0;  // 400 or 413 when message is empty
    std::string error;    // reason, for the log and the 400's reason phrase
    // What was read before the failure (start line and headers so far), so a
    // malformed request that still names its transaction can be answered. Of
    // a message over the size limit: its start line and headers when they
    // end within the limit and are well formed, else nothing.
    Message partial;
    bool ok() const { return message.has_value(); }
};

ParseResult parse(std::string_view data, const Limits& limits = {});

// Canonical header name: compact forms expanded, known names in their usual
// case; unknown names are kept as written.
std::string canonicalHeaderName(std::string_view name);
bool headerNameEquals(std::string_view a, std::string_view b);

bool isHeaderToken(std::string_view name);

// Headers that may appear only once.
bool isSingleHeader(std::string_view canonicalName);

// ---- Pieces of header values -------------------------------------------

struct Param {
    std::string name;
    std::string value; // unquoted; empty for a flag
    bool hasValue = false;
};

struct Uri {
    std::string scheme = "sip";
    std::string user;
    std::string password;
    std::string host;
    int port = 0; // 0: none
    std::vector<Param> params;
    std::string headers; // after "?", kept raw

    std::string param(std::string_view name) const;
    bool hasParam(std::string_view name) const;
    void setParam(std::string_view name, std::string_view value);
    std::string hostPort() const;
    std::string toString() const;
};
std::optional<Uri> parseUri(std::string_view text);

// name-addr / addr-spec with header parameters (From, To, Contact, Route, ...)
struct NameAddr {
    std::string displayName;
    Uri uri;
    std::vector<Param> params;
    std::string param(std::string_view name) const;
    bool hasParam(std::string_view name) const;
    void setParam(std::string_view name, std::string_view value);
    std::string tag() const { return param("tag"); }
    std::string toString() const;
};
std::optional<NameAddr> parseNameAddr(std::string_view text);

struct Via {
    std::string transport; // "WS", "WSS", "UDP"...
    std::string host;
    int port = 0;
    std::vector<Param> params;
    std::string branch() const;
    std::string param(std::string_view name) const;
};
std::optional<Via> parseVia(std::string_view text);

struct CSeq {
    std::uint32_t number = 0;
    std::string method;
};
std::optional<CSeq> parseCSeq(std::string_view text);

// Splits a header value at top-level commas (outside quotes and <>).
std::vector<std::string_view> splitList(std::string_view value);

// auth-param list of a WWW-Authenticate / Authorization value after the scheme
struct Challenge {
    std::string scheme; // "Digest"
    std::vector<Param> params;
    std::string param(std::string_view name) const;
};
std::optional<Challenge> parseChallenge(std::string_view text);

// Percent-decoding of a URI part ("%2B7900" is "+7900"); an escape that is
// not two hex digits stays as written.
std::string unescape(std::string_view s);

std::string_view trim(std::string_view s);
bool iequals(std::string_view a, std::string_view b);

} // namespace tvy::sip
