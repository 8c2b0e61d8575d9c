/*
 * Decides when a call should switch to another relay, and validates the server addresses entered
 * in settings. The switch policy keeps its counters between checks: registerCheck advances them
 * and undoLastSwitch gives back one use of the limit. Both error() specialisations work in the
 * same order, first empty, then length, then format, and stop at the first failure. toString turns
 * the resulting error into a qualified name, text into a user message.
 */
#include "services/turn/turn_types.h"

#include "base/app_logs.h"

#include <QtGlobal>

#include <regex>

namespace tvy {

// The distance counter starts at 6, so on a fresh call the third bad check in a row already
// switches (the counter is 9 by then). Both counters then restart at 0, so a call that stays bad
// switches again on its sixth further check, not its third. A good check ends the bad run but
// still counts towards the distance.
bool TurnSwitchPolicy::registerCheck(bool bad)
{
    ++checksSinceSwitch_;
    if (!bad) {
        consecutiveBadChecks_ = 0;
        return false;
    }
    ++consecutiveBadChecks_;
    if (consecutiveBadChecks_ >= 3 && checksSinceSwitch_ >= 6 && switchCount_ < 2) {
        checksSinceSwitch_ = 0;
        consecutiveBadChecks_ = 0;
        ++switchCount_;
        return true;
    }
    return false;
}

// Gives back only the use of the limit. The distance counter is left alone, so the next switch
// still has to wait out its six checks.
void TurnSwitchPolicy::undoLastSwitch()
{
    if (switchCount_ > 0)
        --switchCount_;
}

namespace {
// Works on the enum's number, so both error enums must keep the order min, max, invalid.
const char* errorName(int e) { return e == 0 ? "min" : e == 1 ? "max" : "invalid"; }

// Characters of the text as entered (UTF-8 code points).
std::size_t characters(const std::string& s)
{
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts a two-byte letter such
    // as é once.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}
} // namespace

std::string toString(STUNServerValidationError e) { return std::string("STUNServerValidationError.") + errorName(int(e)); }
std::string toString(RegistrationServerValidationError e)
{
    return std::string("RegistrationServerValidationError.") + errorName(int(e));
}
std::string text(STUNServerValidationError e)
{
    switch (e) {
    case STUNServerValidationError::min: return "STUN server is too short";
    case STUNServerValidationError::max: return "STUN server is too long";
    case STUNServerValidationError::invalid: return "STUN server is wrong format";
    }
    return {};
}
std::string text(RegistrationServerValidationError e)
{
    switch (e) {
    case RegistrationServerValidationError::min:
        // QT_TRANSLATE_NOOP only marks the literal for extraction: the English key is returned,
        // and translating it is left to the caller.
        return QT_TRANSLATE_NOOP("DebugView", "Registration server is too short");
    case RegistrationServerValidationError::max:
        return QT_TRANSLATE_NOOP("DebugView", "Registration server is too long");
    case RegistrationServerValidationError::invalid:
        return QT_TRANSLATE_NOOP("DebugView", "Registration server is wrong format");
    }
    return {};
}

template <>
std::optional<STUNServerValidationError> STUNServer::error() const
{
    const std::string& v = value_;
    // An empty field is no error, so isValid() is true for it; a caller that needs a server must
    // test value() as well.
    if (v.empty())
        return std::nullopt;
    std::size_t n = characters(v);
    if (n < 3)
        return STUNServerValidationError::min;
    if (n > 253)
        return STUNServerValidationError::max;
    try {
        static const std::regex pattern(
            R"(^(?:stun:)?(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])(?::([0-9]{1,5}))?$|^(?:stun:)?([a-zA-Z0-9]([a-zA-Z0-9\-]{0,61}[a-zA-Z0-9])?\.)+[a-zA-Z0-9]([a-zA-Z0-9\-]{0,61}[a-zA-Z0-9])?(?::([0-9]{1,5}))?$)");
        static const std::regex port(R"(:(\d+)$)");
        if (!std::regex_match(v, pattern))
            return STUNServerValidationError::invalid;
        std::smatch m;
        // The pattern lets any port of up to five digits through, so 0 or 99999 is refused only
        // here. Five digits also keep stol from overflowing.
        if (std::regex_search(v, m, port)) {
            long p = std::stol(m[1].str());
            if (p < 1 || p > 65535)
                return STUNServerValidationError::invalid;
        }
    } catch (const std::exception& e) {
        log.e("STUNServer", "_isValidStunServer", e);
        return STUNServerValidationError::invalid;
    }
    return std::nullopt;
}

template <>
std::optional<RegistrationServerValidationError> RegistrationServer::error() const
{
    const std::string& v = value_;
    if (v.empty())
        return std::nullopt;
    std::size_t n = characters(v);
    if (n < 3)
        return RegistrationServerValidationError::min;
    if (n > 253)
        return RegistrationServerValidationError::max;
    // Unlike the STUN input, this takes neither a "stun:" prefix nor a port, and the last label of
    // a host name needs at least two characters.
    static const std::regex pattern(
        R"(^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$|^([a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+[a-z0-9][a-z0-9-]{0,61}[a-z0-9]$)",
        std::regex::icase);
    if (!std::regex_match(v, pattern))
        return RegistrationServerValidationError::invalid;
    return std::nullopt;
}

} // namespace tvy
