#include "base/helpers/json_input.h"

#include <string>

namespace tvy::json_input {

bool nestsDeeperThan(std::string_view text, std::size_t maxDepth)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character belongs to the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

void checkLimits(std::string_view text, std::size_t maxBytes)
{
    if (text.size() > maxBytes)
        throw JsonLimitError("JSON text of " + std::to_string(text.size()) + " bytes, more than " +
                             std::to_string(maxBytes));
    if (nestsDeeperThan(text))
        throw JsonLimitError("JSON text nested deeper than " + std::to_string(kMaxDepth) + " levels");
}

Json parse(std::string_view text, std::size_t maxBytes)
{
    checkLimits(text, maxBytes);
    return Json::parse(text.begin(), text.end());
}

Json parseOrDiscard(std::string_view text, std::size_t maxBytes)
{
    checkLimits(text, maxBytes);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace tvy::json_input
