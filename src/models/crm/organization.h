#pragma once

// One organization a mini-CRM contact belongs to.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tvy {

struct Organization {
    std::string resourceType; // "@type"
    std::string iri;          // "@id"
    std::int64_t id = 0;
    std::int64_t projectId = 0;
    std::string name;
    bool deleted = false;

    // Every member is required; "externalId" and "origin" may be absent or
    // text and are not kept. Fails with UnableToProcess otherwise.
    static Organization fromJson(const nlohmann::ordered_json& json);

    bool operator==(const Organization&) const = default;
};

// The names joined by ", " in list order ("" for none).
std::string organizationNames(const std::vector<Organization>& organizations);

} // namespace tvy
