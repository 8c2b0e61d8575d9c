#pragma once

// HTTP digest authentication for SIP (RFC 2617 / RFC 3261 section 22): MD5,
// with or without qop=auth. Other algorithms and qop=auth-int are refused.

#include "platform/sip/message.h"

#include <optional>
#include <string>

namespace tvy::sip {

struct DigestCredentials {
    std::string username;
    std::string password;
};

struct DigestAnswer {
    std::string headerName;  // "Authorization" or "Proxy-Authorization"
    std::string headerValue;
};

std::string md5Hex(std::string_view data);

// The answer to one challenge of a 401/407 response, or none when the
// challenge is malformed or asks for something we do not support. `nc` is the
// nonce count to use (1 for a fresh nonce); `cnonce` is random text.
std::optional<DigestAnswer> answerChallenge(const Message& challengeResponse, const DigestCredentials& cred,
                                            std::string_view method, std::string_view uri, unsigned nc,
                                            std::string_view cnonce);

// The response value itself, for tests against known vectors.
std::string digestResponse(std::string_view username, std::string_view realm, std::string_view password,
                           std::string_view method, std::string_view uri, std::string_view nonce,
                           std::string_view qop, std::string_view nc, std::string_view cnonce);

} // namespace tvy::sip
