/*
 * Answers digest challenges. supportedChallenges() turns the challenge headers of a 401 or 407
 * into a sorted list without those that cannot be answered, and answerChallenge() turns one entry
 * plus the credentials into the header to send. Both work on the same DigestChallenge, whose
 * qopAuth decides which formula digestResponse() uses and which parameters are written. The hashes
 * come from OpenSSL as lower-case hex, since that text is itself hashed again.
 */
#include "platform/sip/digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

namespace tvy::sip {

namespace {

std::string hexDigest(std::string_view data, const EVP_MD* md)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out, &len, md, nullptr);
    static const char* hex = "0123456789abcdef";
    std::string s;
    s.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        // High half of the byte first, so 0xAF becomes "af" and SHA-256 gives 64 characters.
        s.push_back(hex[out[i] >> 4]);
        s.push_back(hex[out[i] & 15]);
    }
    return s;
}

std::string hashHex(DigestAlgorithm a, std::string_view data)
{
    return a == DigestAlgorithm::Sha256 ? sha256Hex(data) : md5Hex(data);
}

// Puts a value in quotes with a backslash before each quote or backslash in it, so that a realm
// containing a quote does not end the parameter early.
std::string quote(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string md5Hex(std::string_view data) { return hexDigest(data, EVP_md5()); }
std::string sha256Hex(std::string_view data) { return hexDigest(data, EVP_sha256()); }

std::string digestResponse(DigestAlgorithm a, std::string_view username, std::string_view realm,
                           std::string_view password, std::string_view method, std::string_view uri,
                           std::string_view nonce, std::string_view qop, std::string_view nc, std::string_view cnonce)
{
    std::string ha1 = hashHex(a, std::string(username) + ":" + std::string(realm) + ":" + std::string(password));
    std::string ha2 = hashHex(a, std::string(method) + ":" + std::string(uri));
    // Without qop the older formula applies: nc and cnonce are left out of the hash.
    if (qop.empty())
        return hashHex(a, ha1 + ":" + std::string(nonce) + ":" + ha2);
    return hashHex(a, ha1 + ":" + std::string(nonce) + ":" + std::string(nc) + ":" + std::string(cnonce) + ":" +
                          std::string(qop) + ":" + ha2);
}

std::vector<DigestChallenge> supportedChallenges(const Message& resp)
{
    // The status picks the header to read, and the flag travels with the challenge so that the
    // answer goes out under the matching name.
    const bool proxy = resp.status == 407;
    std::vector<DigestChallenge> out;
    for (const auto& value : resp.headerValues(proxy ? "Proxy-Authenticate" : "WWW-Authenticate")) {
        auto ch = parseChallenge(value);
        if (!ch || !iequals(ch->scheme, "Digest"))
            continue;
        DigestChallenge c;
        c.proxy = proxy;
        c.realm = ch->param("realm");
        c.nonce = ch->param("nonce");
        c.opaque = ch->param("opaque");
        c.stale = iequals(ch->param("stale"), "true");
        const std::string algorithm = ch->param("algorithm");
        if (algorithm.empty() || iequals(algorithm, "MD5"))
            c.algorithm = DigestAlgorithm::Md5;
        else if (iequals(algorithm, "SHA-256"))
            c.algorithm = DigestAlgorithm::Sha256;
        else
            continue;
        if (c.nonce.empty())
            continue;
        const std::string qop = ch->param("qop");
        if (!qop.empty()) {
            // "auth" or "auth,auth-int": we do auth only.
            for (auto part : splitList(qop))
                if (iequals(part, "auth"))
                    c.qopAuth = true;
            // A challenge that names qop values but not "auth" is dropped; one that names none is
            // kept and answered without qop.
            if (!c.qopAuth)
                continue;
        }
        out.push_back(std::move(c));
    }
    // The sort must be stable: only SHA-256 before MD5 is decided here, and equals keep the order
    // of the message.
    std::stable_sort(out.begin(), out.end(), [](const DigestChallenge& a, const DigestChallenge& b) {
        return a.algorithm == DigestAlgorithm::Sha256 && b.algorithm != DigestAlgorithm::Sha256;
    });
    return out;
}

DigestAnswer answerChallenge(const DigestChallenge& c, const DigestCredentials& cred, std::string_view method,
                             std::string_view uri, unsigned nc, std::string_view cnonce)
{
    // Eight hex digits and the closing zero: nc 1 gives "00000001". The same text must go into the
    // hash and the header.
    char ncText[9];
    std::snprintf(ncText, sizeof ncText, "%08x", nc);
    const std::string qop = c.qopAuth ? "auth" : "";
    std::string response = digestResponse(c.algorithm, cred.username, c.realm, cred.password, method, uri, c.nonce,
                                          qop, c.qopAuth ? ncText : "", c.qopAuth ? cnonce : "");
    std::string v = "Digest username=" + quote(cred.username) + ", realm=" + quote(c.realm) +
                    ", nonce=" + quote(c.nonce) + ", uri=" + quote(uri) + ", response=" + quote(response) +
                    ", algorithm=" + (c.algorithm == DigestAlgorithm::Sha256 ? "SHA-256" : "MD5");
    if (!c.opaque.empty())
        v += ", opaque=" + quote(c.opaque);
    if (c.qopAuth) {
        v += ", qop=auth, nc=";
        v += ncText;
        v += ", cnonce=" + quote(cnonce);
    }
    return DigestAnswer{c.proxy ? "Proxy-Authorization" : "Authorization", v};
}

} // namespace tvy::sip
