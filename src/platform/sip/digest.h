#pragma once

// HTTP digest authentication for SIP (RFC 3261 section 22, RFC 8760): MD5 and
// SHA-256, with or without qop=auth. Other algorithms, "-sess" variants and
// qop=auth-int are not answered.

#include "platform/sip/message.h"

#include <optional>
#include <string>
#include <vector>

namespace tvy::sip {

enum class DigestAlgorithm { Md5, Sha256 };

struct DigestCredentials {
    std::string username;
    std::string password;
};

// One challenge of a 401 (WWW-Authenticate) or 407 (Proxy-Authenticate).
struct DigestChallenge {
    bool proxy = false;
    DigestAlgorithm algorithm = DigestAlgorithm::Md5;
    std::string realm;
    std::string nonce;
    std::string opaque;
    bool qopAuth = false; // qop=auth offered (and used)
    bool stale = false;
};

struct DigestAnswer {
    std::string headerName;  // "Authorization" or "Proxy-Authorization"
    std::string headerValue;
};

std::string md5Hex(std::string_view data);
std::string sha256Hex(std::string_view data);

// The challenges of a 401/407 that we can answer, strongest algorithm first
// (in the order given among equals).
std::vector<DigestChallenge> supportedChallenges(const Message& challengeResponse);

// The Authorization (or Proxy-Authorization) for one challenge. `nc` is the
// nonce count (1 for a fresh nonce); `cnonce` is random text.
DigestAnswer answerChallenge(const DigestChallenge& challenge, const DigestCredentials& cred,
                             std::string_view method, std::string_view uri, unsigned nc, std::string_view cnonce);

// The response value itself, for tests against known vectors.
std::string digestResponse(DigestAlgorithm algorithm, std::string_view username, std::string_view realm,
                           std::string_view password, std::string_view method, std::string_view uri,
                           std::string_view nonce, std::string_view qop, std::string_view nc, std::string_view cnonce);

} // namespace tvy::sip
