#pragma once

// The page a web visitor is on: its title (the address when the page has
// none) and its address without the scheme.

#include <string>

namespace tvy {

struct VisitorWebsite {
    std::string title;
    std::string path;
    bool operator==(const VisitorWebsite&) const = default;
};

} // namespace tvy
