#pragma once

// What a CRM integration or the mini-CRM knows about the other party of a
// call: names, links into the CRM and the caller's organizations.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct CRMCallData {
    std::optional<std::int64_t> id;
    std::string firstName;
    std::string lastName;
    std::string patronymic;
    std::string contact; // link to the CRM contact
    std::string deal;    // link to the CRM deal
    std::string lead;    // link to the CRM lead
    bool integrationIsActive = false;
    bool crmDataIsPresent = false;
    std::vector<std::string> organizations; // names

    // First name, patronymic and last name joined by single blanks; none
    // when all three are empty.
    std::optional<std::string> getClientName() const;
    // The organization names joined by ", " ("" without any).
    std::string getOrganizationsNames() const;
    // A copy in which every non-empty link given replaces the held one. The
    // copy carries no id.
    CRMCallData copyWithLinks(const std::string& contact, const std::string& deal, const std::string& lead) const;

    bool operator==(const CRMCallData&) const = default;
};

} // namespace tvy
