/*
 * Labels the kinds of CRM records, lists a caller's links as entities and merges two such lists.
 * The fixed order comes from the sequence of checks in one method and from the enum values in the
 * other.
 */
#include "models/crm/crm_entity.h"

#include <QCoreApplication>

#include <array>

namespace tvy {

std::string crmEntityTypeName(CRMEntityType type)
{
    // The macro only marks the literal for translation; the lookup happens below under the same
    // context.
    const char* label = type == CRMEntityType::lead   ? QT_TRANSLATE_NOOP("CRMEntityType", "Lead")
                        : type == CRMEntityType::deal ? QT_TRANSLATE_NOOP("CRMEntityType", "Deal")
                                                      : QT_TRANSLATE_NOOP("CRMEntityType", "Contact");
    return QCoreApplication::translate("CRMEntityType", label).toStdString();
}

std::optional<std::vector<CRMEntity>> CRMEntity::listFromCRMCallData(const CRMCallData& data)
{
    std::vector<CRMEntity> out;
    if (!data.lead.empty())
        out.push_back(CRMEntityLead(data.lead));
    if (!data.deal.empty())
        out.push_back(CRMEntityDeal(data.deal));
    if (!data.contact.empty())
        out.push_back(CRMEntityContact(data.contact));
    if (out.empty())
        return std::nullopt;
    return out;
}

std::vector<CRMEntity> CRMEntity::mergeEntities(const std::vector<CRMEntity>& current,
                                                const std::vector<CRMEntity>& incoming)
{
    std::array<std::optional<CRMEntity>, 3> byKind; // indexed in the fixed order
    // The incoming list is walked last and wins: lead A and deal B merged with lead C give lead C,
    // deal B.
    for (const auto* list : {&current, &incoming})
        for (const CRMEntity& e : *list)
            byKind[static_cast<std::size_t>(e.kind)] = e;
    std::vector<CRMEntity> out;
    for (const auto& e : byKind)
        if (e)
            out.push_back(*e);
    return out;
}

} // namespace tvy
