#pragma once

// What a CRM integration or the mini-CRM knows about the other party of a
// call: names, links into the CRM and the caller's organizations. One reader
// takes the integration's answer, a mini-CRM contact and the CRM data pushed
// during a call.

#include "models/crm/organization.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct CRMCallData {
    std::optional<std::int64_t> id; // the caller's contact id in the mini-CRM
    std::string firstName;
    std::string lastName;
    std::string patronymic;
    std::string contact; // link to the CRM contact
    std::string deal;    // link to the CRM deal
    std::string lead;    // link to the CRM lead
    bool integrationIsActive = false;
    bool crmDataIsPresent = false;
    std::vector<Organization> organizations;

    // Keys (the first one present wins; null counts as absent): "id",
    // "firstName"/"fullName", "lastName", "patronymic", "contact"/"contactLink",
    // "deal"/"dealLink", "lead"/"leadLink", "integrationIsActive",
    // "crmDataIsPresent", "organizations". A present member of another type
    // fails with UnableToProcess. An empty object gives the empty data.
    static CRMCallData fromJson(const nlohmann::ordered_json& json);

    // First name, patronymic and last name joined by single blanks; none
    // when all three are blank.
    std::optional<std::string> getClientName() const;
    // The organization names joined by ", " ("" without any).
    std::string getOrganizationsNames() const;

    // Newer data merged into data already shown: an empty text keeps the
    // held one, a flag given replaces it; id and organizations stay.
    struct Changes {
        std::optional<std::string> firstName, lastName, patronymic;
        std::optional<bool> integrationIsActive, crmDataIsPresent;
    };
    CRMCallData copyWith(const std::string& contact, const std::string& deal, const std::string& lead,
                         const Changes& changes = {}) const;
    // The call engine's merge of a second answer: every non-empty link given
    // replaces the held one. The copy carries no id.
    CRMCallData copyWithLinks(const std::string& contact, const std::string& deal, const std::string& lead) const;

    bool operator==(const CRMCallData&) const = default;
};

} // namespace tvy
