/*
 * Replaces secret values in JSON trees and in URLs before they are logged. Both ways share one
 * word test on the lower-cased name; they differ in how "code" is treated, since a JSON member has
 * a typed value to look at and a query parameter does not. The results are new values, and the
 * input is left untouched.
 */
#include "base/log_masking.h"

#include <nlohmann/json.hpp>

namespace tvy {

namespace {

// Changes A to Z alone, independent of the locale; bytes of UTF-8 sequences pass through as they
// are.
std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Whether `s` holds `prefix` directly followed by "key", with at most one
// "-" or "_" between them.
bool containsJoinedKey(std::string_view s, std::string_view prefix)
{
    // Later occurrences are tried too, because the first may be part of another word: in
    // "apiary_api_key" the second "api" is the one that matches. One separator is skipped at most,
    // so "api__key" does not match.
    for (auto pos = s.find(prefix); pos != std::string_view::npos; pos = s.find(prefix, pos + 1)) {
        std::string_view rest = s.substr(pos + prefix.size());
        if (!rest.empty() && (rest.front() == '-' || rest.front() == '_'))
            rest.remove_prefix(1);
        if (rest.starts_with("key"))
            return true;
    }
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent- and plus-decoding of a query parameter name, for matching only.
std::string decodeName(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An incomplete or non-hex escape is kept literally instead of failing. "%61pi_key"
        // becomes "api_key" (6 * 16 + 1 = 97, "a"), so an escaped name is still recognised.
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// The secret words besides the joined "api"/"auth" + "key".
bool hasSecretWord(const std::string& lower)
{
    for (std::string_view word : {"password", "token", "secret", "authorization", "credential"})
        if (lower.find(word) != std::string::npos)
            return true;
    return containsJoinedKey(lower, "api") || containsJoinedKey(lower, "auth");
}

// The word test comes first, so a number under "token" is masked as well. For "code" the type
// decides: 404 stays, while "404" as a string, a boolean, null or an object is masked.
template <class Json>
bool secretMember(std::string_view name, const Json& value)
{
    const std::string s = lowerAscii(name);
    if (hasSecretWord(s))
        return true;
    return s.find("code") != std::string::npos && !value.is_number();
}

// Rebuilds the value recursively, so the call depth follows the nesting depth. Json is the
// caller's own type, which is what keeps the key order of an ordered_json.
template <class Json>
Json maskImpl(const Json& value)
{
    if (value.is_object()) {
        Json out = Json::object();
        // A secret member is replaced whole, even when it is an object or a list; its content is
        // not walked.
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = secretMember(it.key(), it.value()) ? Json(std::string(kMaskedValue)) : maskImpl(it.value());
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        // List items have no name of their own, so a plain text in a list stays unless a member
        // further up is secret.
        for (const auto& item : value)
            out.push_back(maskImpl(item));
        return out;
    }
    return value;
}

} // namespace

// No value is known here, so a name with "code" counts whatever it holds: maskQuery writes
// "code=404" as "code=***".
bool isSecretName(std::string_view name)
{
    const std::string s = lowerAscii(name);
    return hasSecretWord(s) || s.find("code") != std::string::npos;
}

bool isSecretMember(std::string_view name, const nlohmann::ordered_json& value) { return secretMember(name, value); }
bool isSecretMember(std::string_view name, const nlohmann::json& value) { return secretMember(name, value); }

nlohmann::ordered_json maskSecrets(const nlohmann::ordered_json& value) { return maskImpl(value); }
nlohmann::json maskSecrets(const nlohmann::json& value) { return maskImpl(value); }

std::string maskQuery(std::string_view url)
{
    std::string out;
    out.reserve(url.size());

    // The part after "#" is left alone; the query ends there.
    std::string_view fragment;
    // The fragment is cut off before the query is looked for, so a "?" behind the "#" does not
    // start a query.
    if (const auto hash = url.find('#'); hash != std::string_view::npos) {
        fragment = url.substr(hash);
        url = url.substr(0, hash);
    }
    std::string_view query;
    // Kept apart from the query text so that a URL ending in a bare "?" keeps it.
    bool hasQuery = false;
    if (const auto q = url.find('?'); q != std::string_view::npos) {
        query = url.substr(q + 1);
        url = url.substr(0, q);
        hasQuery = true;
    }

    // user:password@ in the authority.
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        const auto authStart = scheme + 3;
        // Without a path find gives npos, and the authority then runs to the end of what is left.
        const auto authEnd = std::min(url.find('/', authStart), url.size());
        const std::string_view authority = url.substr(authStart, authEnd - authStart);
        // The last "@" ends the user information, so an "@" inside the password is masked with it.
        // The colon is looked for only in front of that "@", which keeps the port in "host:8080"
        // from being taken for a password.
        const auto at = authority.rfind('@');
        const auto colon = at == std::string_view::npos ? at : authority.substr(0, at).find(':');
        if (colon != std::string_view::npos) {
            out.append(url.substr(0, authStart + colon + 1));
            out.append(kMaskedValue);
            out.append(url.substr(authStart + at));
        } else {
            out.append(url);
        }
    } else {
        out.append(url);
    }

    if (hasQuery) {
        out += '?';
        bool first = true;
        while (true) {
            const auto amp = query.find('&');
            const std::string_view param = query.substr(0, amp);
            if (!first)
                out += '&';
            first = false;
            const auto eq = param.find('=');
            const std::string_view name = param.substr(0, eq);
            // The decoded name serves the test alone; the name is written back as it came. A
            // parameter without "=" has no value to hide and is copied.
            if (eq != std::string_view::npos && isSecretName(decodeName(name))) {
                out.append(name);
                out += '=';
                out.append(kMaskedValue);
            } else {
                out.append(param);
            }
            if (amp == std::string_view::npos)
                break;
            // Empty parameters go through the loop like others, so "a=1&&b=2" keeps both "&".
            query = query.substr(amp + 1);
        }
    }
    out.append(fragment);
    return out;
}

} // namespace tvy
