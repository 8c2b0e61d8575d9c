#pragma once

// JSON that comes from outside the program (backend answers, event frames,
// SIP message bodies) is bounded before it is parsed: a text larger than its
// reader's cap, or one that nests arrays and objects deeper than kMaxDepth, is
// refused with JsonLimitError. The parser itself keeps its own stack, but the
// value it builds is copied, compared, written and freed by recursion, so a
// hostile nesting would exhaust the stack later, wherever the value goes.
//
// Numbers from outside are read through one checked conversion: a value that
// is not a number of the wanted kind, or that the target type cannot hold, is
// none, never a cast (a double out of an integer's range is undefined
// behaviour in C++, and an unsigned JSON number above the signed range would
// come out negative).

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tvy::json_input {

using Json = nlohmann::ordered_json;

// Deeper than any answer, frame or body of the services the program talks to
// (theirs nest a handful of levels), far below what the recursion can take.
inline constexpr std::size_t kMaxDepth = 256;

// A text refused before parsing: too large, or nested too deep.
struct JsonLimitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether `text` opens more than `maxDepth` arrays and objects inside one
// another. Brackets within strings do not count; a text that is no JSON may
// be answered either way (the parser refuses it anyway).
bool nestsDeeperThan(std::string_view text, std::size_t maxDepth = kMaxDepth);

// Throws JsonLimitError when `text` is larger than `maxBytes` or nests deeper
// than kMaxDepth.
void checkLimits(std::string_view text, std::size_t maxBytes);

// One JSON document within the limits. Throws JsonLimitError (see
// checkLimits), or the parser's parse_error when the text is no JSON.
Json parse(std::string_view text, std::size_t maxBytes);
// As parse, but a text that is no JSON gives a discarded value
// (`is_discarded()`); the limits still throw.
Json parseOrDiscard(std::string_view text, std::size_t maxBytes);

// A whole JSON number (written without fraction or exponent) that `T` can
// hold; none for anything else: a fraction, a value out of `T`'s range, a
// value that is no number. `J` is either kind of nlohmann value.
template <class T, class J>
std::optional<T> wholeNumber(const J& value)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (value.is_number_unsigned()) {
        const auto n = value.template get<std::uint64_t>();
        return std::in_range<T>(n) ? std::optional<T>(T(n)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto n = value.template get<std::int64_t>();
        return std::in_range<T>(n) ? std::optional<T>(T(n)) : std::nullopt;
    }
    return std::nullopt;
}

// Any JSON number, a fraction truncated toward zero, when `T` can hold the
// result; none otherwise.
template <class T, class J>
std::optional<T> truncatedNumber(const J& value)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (!value.is_number_float())
        return wholeNumber<T>(value);
    const double t = std::trunc(value.template get<double>());
    // 2^digits is exact as a double; every whole double below it (and at or
    // above its negative, for signed types) converts without loss.
    const double bound = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double low = std::is_signed_v<T> ? -bound : 0.0;
    if (!(t >= low && t < bound))
        return std::nullopt;
    return T(t);
}

// A whole number given as a JSON number (as wholeNumber) or as a text of
// decimal digits with an optional leading minus and nothing else; none for
// anything else.
template <class T, class J>
std::optional<T> wholeNumberOrText(const J& value)
{
    if (!value.is_string())
        return wholeNumber<T>(value);
    const auto& text = value.template get_ref<const typename J::string_t&>();
    T n{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

// Any JSON number as a double; none for anything else.
template <class J>
std::optional<double> realNumber(const J& value)
{
    if (!value.is_number())
        return std::nullopt;
    return value.template get<double>();
}

} // namespace tvy::json_input
