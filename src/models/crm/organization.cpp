#include "models/crm/organization.h"

#include "models/crm/crm_json.h"

namespace tvy {

using namespace crm_json;

Organization Organization::fromJson(const Json& json)
{
    Organization o;
    o.resourceType = required(optText(json, "@type"));
    o.iri = required(optText(json, "@id"));
    o.id = required(optInteger(json, "id"));
    o.projectId = required(optInteger(json, "projectId"));
    o.name = required(optText(json, "name"));
    o.deleted = required(optBool(json, "deleted"));
    (void)optText(json, "externalId");
    (void)optText(json, "origin");
    return o;
}

std::string organizationNames(const std::vector<Organization>& organizations)
{
    std::string out;
    for (const auto& organization : organizations) {
        if (!out.empty())
            out += ", ";
        out += organization.name;
    }
    return out;
}

} // namespace tvy
