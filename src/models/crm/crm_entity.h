#pragma once

// The CRM records linked to a caller (lead, deal, contact), shown as buttons
// or chips in that fixed order.

#include "models/crm/crm_call_data.h"

#include <optional>
#include <string>
#include <vector>

namespace tvy {

enum class CRMEntityType { lead, deal, contact };

// The kind's label in the interface language: "Lead", "Deal", "Contact".
std::string crmEntityTypeName(CRMEntityType type);

struct CRMEntity {
    CRMEntityType kind = CRMEntityType::lead;
    std::string link; // the record's address in the CRM

    // One entity per non-empty link, lead first, then deal, then contact;
    // none (not an empty list) when there is no link.
    static std::optional<std::vector<CRMEntity>> listFromCRMCallData(const CRMCallData& data);
    // One entity per kind, `incoming` replacing `current`, in the fixed order.
    static std::vector<CRMEntity> mergeEntities(const std::vector<CRMEntity>& current,
                                                const std::vector<CRMEntity>& incoming);

    bool operator==(const CRMEntity&) const = default;
};

struct CRMEntityLead : CRMEntity {
    explicit CRMEntityLead(std::string link) : CRMEntity{CRMEntityType::lead, std::move(link)} {}
};
struct CRMEntityDeal : CRMEntity {
    explicit CRMEntityDeal(std::string link) : CRMEntity{CRMEntityType::deal, std::move(link)} {}
};
struct CRMEntityContact : CRMEntity {
    explicit CRMEntityContact(std::string link) : CRMEntity{CRMEntityType::contact, std::move(link)} {}
};

} // namespace tvy
