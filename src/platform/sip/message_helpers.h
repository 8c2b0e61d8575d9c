#pragma once

// What the user agent and its parts write into messages and read out of
// them beyond the parser (message.h): the methods and extensions we
// announce, responses built from their request, and the few header values
// that several parts read (Replaces, a sipfrag status line, Contact, the
// delta-seconds of the session timer).

#include "platform/sip/message.h"
#include "platform/sip/user_agent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tvy::sip {

inline constexpr const char* kAllow = "INVITE, ACK, CANCEL, BYE, UPDATE, INFO, MESSAGE, OPTIONS, REFER, NOTIFY";
inline constexpr const char* kSupported = "timer, replaces";
// RFC 4028: the smallest session interval, and the largest a delta-seconds
// value can carry (RFC 3261 section 25.1: 2**32 - 1).
inline constexpr std::int64_t kMinSessionExpires = 90;
inline constexpr std::int64_t kMaxDeltaSeconds = 4294967295LL;

std::string percentEncode(std::string_view s);
// "callid;to-tag=a;from-tag=b"
std::optional<ReplacesTarget> parseReplaces(std::string_view text);
Message responseTo(const Message& req, int status, std::string_view reason, std::string_view toTag = {});
// "SIP/2.0 200 OK" of a message/sipfrag body; {0, ""} when it is not one.
std::pair<int, std::string> parseSipfrag(std::string_view body);
// Adds "Name: value" unless it is not one well-formed header line.
void addHeaderLine(Message& m, const std::string& line);
// The URI of the first Contact, when there is one.
std::optional<std::string> firstContactUri(const Message& m);
// The leading delta-seconds of a Session-Expires or Min-SE value, saturated
// at 2**32 - 1; none when it does not start with a digit.
std::optional<std::int64_t> deltaSeconds(std::string_view value);


} // namespace tvy::sip
