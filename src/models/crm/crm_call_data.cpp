#include "models/crm/crm_call_data.h"

#include <cctype>

namespace tvy {

std::optional<std::string> CRMCallData::getClientName() const
{
    std::string out;
    bool blank = false;
    for (const std::string* part : {&firstName, &patronymic, &lastName}) {
        for (char c : *part) {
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

std::string CRMCallData::getOrganizationsNames() const
{
    std::string out;
    for (const auto& name : organizations) {
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

CRMCallData CRMCallData::copyWithLinks(const std::string& newContact, const std::string& newDeal,
                                       const std::string& newLead) const
{
    CRMCallData copy = *this;
    copy.id.reset();
    if (!newContact.empty())
        copy.contact = newContact;
    if (!newDeal.empty())
        copy.deal = newDeal;
    if (!newLead.empty())
        copy.lead = newLead;
    return copy;
}

} // namespace tvy
