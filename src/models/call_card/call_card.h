#pragma once

// The reports service's record of one finished call: its details, the
// categories set on it and the comments agents left. Read leniently per
// field; a "call" that is no object or a list that is no list of objects
// fails the read.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tvy {

struct CallCardDetails {
    std::string uniqueId;
    std::string callType;
    std::string disposition;
    std::string connectedWith;
    std::int64_t duration = 0;
    std::string manager;
    std::int64_t billsec = 0;
    std::int64_t waitingTime = 0;
    bool operator==(const CallCardDetails&) const = default;

    static CallCardDetails fromJson(const nlohmann::ordered_json& call);
};

struct CallComment {
    std::string author;
    std::string date; // as the service writes it
    std::string body;
    bool operator==(const CallComment&) const = default;

    static CallComment fromJson(const nlohmann::ordered_json& comment);
};

struct CallCard {
    CallCardDetails call;
    std::vector<std::string> categories;
    std::vector<CallComment> comments;
    bool operator==(const CallCard&) const = default;

    static CallCard fromJson(const nlohmann::ordered_json& card);
};

// One entry of a category change; on the wire {"name", "is_deleted"}.
struct CallCategoryChange {
    bool isDeleted = false;
    std::string name;
    bool operator==(const CallCategoryChange&) const = default;

    nlohmann::ordered_json toJson() const;
};

// The text form of the value under `key` ("" when absent or null; a number
// gives its digits).
std::string cardText(const nlohmann::ordered_json& object, const char* key);
// Whole seconds under `key`: 0 when absent, null or not a whole number.
std::int64_t cardSeconds(const nlohmann::ordered_json& object, const char* key);

} // namespace tvy
