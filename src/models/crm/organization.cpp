/*
 * Reads one organization strictly and joins organization names for display. The two optional texts
 * are read and their results dropped, so they serve only as a type check that can still reject the
 * record.
 */
#include "models/crm/organization.h"

#include "models/crm/crm_json.h"

namespace tvy {


Organization Organization::fromJson(const Json& json)
{
    Organization o;
    o.resourceType = crmJson.text(json, "@type");
    o.iri = crmJson.text(json, "@id");
    o.id = crmJson.integer(json, "id");
    o.projectId = crmJson.integer(json, "projectId");
    o.name = crmJson.text(json, "name");
    o.deleted = crmJson.boolean(json, "deleted");
    (void)crmJson.optText(json, "externalId");
    (void)crmJson.optText(json, "origin");
    return o;
}

std::string organizationNames(const std::vector<Organization>& organizations)
{
    std::string out;
    for (const auto& organization : organizations) {
        // Testing the gathered text keeps a separator from opening the result.
        if (!out.empty())
            out += ", ";
        out += organization.name;
    }
    return out;
}

} // namespace tvy
