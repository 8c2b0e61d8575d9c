#include "platform/sip/digest.h"

#include <openssl/evp.h>

#include <cstdio>

namespace tvy::sip {

std::string md5Hex(std::string_view data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), md, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(hex[md[i] >> 4]);
        out.push_back(hex[md[i] & 15]);
    }
    return out;
}

std::string digestResponse(std::string_view username, std::string_view realm, std::string_view password,
                           std::string_view method, std::string_view uri, std::string_view nonce,
                           std::string_view qop, std::string_view nc, std::string_view cnonce)
{
    std::string ha1 = md5Hex(std::string(username) + ":" + std::string(realm) + ":" + std::string(password));
    std::string ha2 = md5Hex(std::string(method) + ":" + std::string(uri));
    if (qop.empty())
        return md5Hex(ha1 + ":" + std::string(nonce) + ":" + ha2);
    return md5Hex(ha1 + ":" + std::string(nonce) + ":" + std::string(nc) + ":" + std::string(cnonce) + ":" +
                  std::string(qop) + ":" + ha2);
}

namespace {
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

std::optional<DigestAnswer> answerChallenge(const Message& resp, const DigestCredentials& cred,
                                            std::string_view method, std::string_view uri, unsigned nc,
                                            std::string_view cnonce)
{
    bool proxy = resp.status == 407;
    const std::string* h = resp.header(proxy ? "Proxy-Authenticate" : "WWW-Authenticate");
    if (!h)
        return std::nullopt;
    auto ch = parseChallenge(*h);
    if (!ch || !iequals(ch->scheme, "Digest"))
        return std::nullopt;
    std::string realm = ch->param("realm");
    std::string nonce = ch->param("nonce");
    std::string algorithm = ch->param("algorithm");
    std::string opaque = ch->param("opaque");
    if (nonce.empty())
        return std::nullopt;
    if (!algorithm.empty() && !iequals(algorithm, "MD5"))
        return std::nullopt;
    std::string qop;
    std::string qopList = ch->param("qop");
    if (!qopList.empty()) {
        // "auth" or "auth,auth-int": we do auth only.
        for (auto part : splitList(qopList))
            if (iequals(part, "auth"))
                qop = "auth";
        if (qop.empty())
            return std::nullopt;
    }
    char ncText[9];
    std::snprintf(ncText, sizeof ncText, "%08x", nc);
    std::string response = digestResponse(cred.username, realm, cred.password, method, uri, nonce, qop,
                                          qop.empty() ? "" : ncText, qop.empty() ? "" : cnonce);
    std::string v = "Digest username=" + quote(cred.username) + ", realm=" + quote(realm) +
                    ", nonce=" + quote(nonce) + ", uri=" + quote(uri) + ", response=" + quote(response) +
                    ", algorithm=MD5";
    if (!opaque.empty())
        v += ", opaque=" + quote(opaque);
    if (!qop.empty()) {
        v += ", qop=auth, nc=";
        v += ncText;
        v += ", cnonce=" + quote(cnonce);
    }
    return DigestAnswer{proxy ? "Proxy-Authorization" : "Authorization", v};
}

} // namespace tvy::sip
