/*
 * Builds a caller's CRM data from JSON, turns it into display texts and merges newer answers into
 * it. Reading goes through crmJson, so a member of a wrong type throws out of fromJson and no
 * half-filled record is returned. The merges change a copy and leave the held data as it was.
 */
#include "models/crm/crm_call_data.h"

#include "models/crm/crm_json.h"

#include <cctype>

namespace tvy {


CRMCallData CRMCallData::fromJson(const Json& json)
{
    CRMCallData d;
    d.id = crmJson.optInteger(json, "id");
    d.firstName = crmTextOf(json, "firstName", "fullName");
    d.lastName = crmTextOf(json, "lastName");
    d.patronymic = crmTextOf(json, "patronymic");
    d.contact = crmTextOf(json, "contact", "contactLink");
    d.deal = crmTextOf(json, "deal", "dealLink");
    d.lead = crmTextOf(json, "lead", "leadLink");
    d.integrationIsActive = crmJson.optBoolean(json, "integrationIsActive").value_or(false);
    d.crmDataIsPresent = crmJson.optBoolean(json, "crmDataIsPresent").value_or(false);
    if (const Json* list = crmJson.optList(json, "organizations")) {
        for (const Json& item : *list)
            d.organizations.push_back(Organization::fromJson(item));
    }
    return d;
}

std::optional<std::string> CRMCallData::getClientName() const
{
    std::string out;
    // A blank is only remembered here and written just before the next visible character, so
    // leading, trailing and repeated blanks vanish: " Anna ", "" and "Lee" give "Anna Lee".
    bool blank = false;
    for (const std::string* part : {&firstName, &patronymic, &lastName}) {
        for (char c : *part) {
            // isspace is undefined for negative values, which a plain char can hold for bytes of
            // non-ASCII text, hence the cast.
            if (std::isspace(static_cast<unsigned char>(c))) {
                blank = !out.empty();
                continue;
            }
            if (blank)
                out += ' ';
            blank = false;
            out += c;
        }
        blank = !out.empty();
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

std::string CRMCallData::getOrganizationsNames() const { return organizationNames(organizations); }

CRMCallData CRMCallData::copyWith(const std::string& newContact, const std::string& newDeal,
                                  const std::string& newLead, const Changes& changes) const
{
    CRMCallData copy = *this;
    // An empty text counts as no news, so this merge can replace a held text but not clear it,
    // while the flags below can go back to false.
    auto take = [](std::string& field, const std::string& value) {
        if (!value.empty())
            field = value;
    };
    take(copy.contact, newContact);
    take(copy.deal, newDeal);
    take(copy.lead, newLead);
    take(copy.firstName, changes.firstName.value_or(std::string()));
    take(copy.lastName, changes.lastName.value_or(std::string()));
    take(copy.patronymic, changes.patronymic.value_or(std::string()));
    if (changes.integrationIsActive)
        copy.integrationIsActive = *changes.integrationIsActive;
    if (changes.crmDataIsPresent)
        copy.crmDataIsPresent = *changes.crmDataIsPresent;
    return copy;
}

CRMCallData CRMCallData::copyWithLinks(const std::string& newContact, const std::string& newDeal,
                                       const std::string& newLead) const
{
    CRMCallData copy = copyWith(newContact, newDeal, newLead);
    copy.id.reset();
    return copy;
}

} // namespace tvy
