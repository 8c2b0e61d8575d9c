#include "models/crm/client.h"

#include "models/crm/crm_json.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>

namespace tvy {


namespace {

std::string tr(const char* text) { return QCoreApplication::translate("ClientContactType", text).toStdString(); }

} // namespace

std::string clientContactTypeName(ClientContactType type)
{
    switch (type) {
    case ClientContactType::phone:
        return "phone";
    case ClientContactType::email:
        return "email";
    case ClientContactType::messenger:
        return "messenger";
    case ClientContactType::unknown:
        break;
    }
    return "unknown";
}

std::optional<ClientContactType> clientContactTypeFromName(const std::string& name)
{
    for (auto t : {ClientContactType::phone, ClientContactType::email, ClientContactType::messenger,
                   ClientContactType::unknown})
        if (clientContactTypeName(t) == name)
            return t;
    return std::nullopt;
}

namespace {

// The form's texts of each kind, in the order of ClientContactType.
struct KindTexts {
    const char* hint;
    const char* tooMany;
    const char* addButton;
    const char* copied;
};
constexpr KindTexts kKindTexts[] = {
    {QT_TRANSLATE_NOOP("ClientContactType", "Enter phone number"),
     QT_TRANSLATE_NOOP("ClientContactType", "You can add up to 5 numbers to the contact"),
     QT_TRANSLATE_NOOP("ClientContactType", "Add new number"),
     QT_TRANSLATE_NOOP("ClientContactType", "Number copied to clipboard")},
    {QT_TRANSLATE_NOOP("ClientContactType", "Enter email address"),
     QT_TRANSLATE_NOOP("ClientContactType", "You can add up to 5 emails to the contact"),
     QT_TRANSLATE_NOOP("ClientContactType", "Add new email"),
     QT_TRANSLATE_NOOP("ClientContactType", "Email copied to clipboard")},
    {QT_TRANSLATE_NOOP("ClientContactType", "Enter messenger data"),
     QT_TRANSLATE_NOOP("ClientContactType", "You can add up to 5 messenger links to the contact"),
     QT_TRANSLATE_NOOP("ClientContactType", "Add new messenger"),
     QT_TRANSLATE_NOOP("ClientContactType", "Link copied to clipboard")},
    {QT_TRANSLATE_NOOP("ClientContactType", "Enter name"), "", "",
     QT_TRANSLATE_NOOP("ClientContactType", "Contact copied to clipboard")},
};

std::string textOf(ClientContactType type, const char* KindTexts::*which)
{
    const char* text = kKindTexts[static_cast<std::size_t>(type)].*which;
    return *text ? tr(text) : std::string();
}

} // namespace

std::string contactHitText(ClientContactType type) { return textOf(type, &KindTexts::hint); }
std::string toManyContactsText(ClientContactType type) { return textOf(type, &KindTexts::tooMany); }
std::string addButtonText(ClientContactType type) { return textOf(type, &KindTexts::addButton); }
std::string copyText(ClientContactType type) { return textOf(type, &KindTexts::copied); }

ClientContact ClientContact::fromJson(const Json& json)
{
    ClientContact c;
    c.iri = crmJson.optText(json, "@id");
    (void)crmJson.optText(json, "@type");
    (void)crmJson.optBoolean(json, "deleted");
    c.id = crmJson.integer(json, "id");
    std::string typeName = crmJson.text(json, "type");
    std::transform(typeName.begin(), typeName.end(), typeName.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    c.type = crmJson.required(clientContactTypeFromName(typeName), "type");
    c.name = crmJson.text(json, "name");
    c.value = crmJson.text(json, "value");
    return c;
}

std::vector<ClientContact>* ClientContacts::listOf(ClientContactType type)
{
    switch (type) {
    case ClientContactType::phone:
        return &phones;
    case ClientContactType::email:
        return &emails;
    case ClientContactType::messenger:
        return &messengers;
    case ClientContactType::unknown:
        break;
    }
    return nullptr;
}

ClientContacts ClientContacts::fromJson(const Json& list)
{
    if (!list.is_array())
        throw UnableToProcess();
    ClientContacts out;
    for (const Json& record : list) {
        ClientContact contact = ClientContact::fromJson(record);
        if (auto* into = out.listOf(contact.type))
            into->push_back(std::move(contact));
    }
    return out;
}

ClientContacts ClientContacts::copyWith(std::optional<std::vector<ClientContact>> newEmails,
                                        std::optional<std::vector<ClientContact>> newMessengers,
                                        std::optional<std::vector<ClientContact>> newPhones) const
{
    ClientContacts copy = *this;
    if (newEmails)
        copy.emails = std::move(*newEmails);
    if (newMessengers)
        copy.messengers = std::move(*newMessengers);
    if (newPhones)
        copy.phones = std::move(*newPhones);
    return copy;
}

ClientContacts ClientContacts::removeDirection(const ClientContacts& contacts, ClientContactType type, std::int64_t id)
{
    ClientContacts copy = contacts;
    if (auto* list = copy.listOf(type))
        std::erase_if(*list, [id](const ClientContact& c) { return c.id == id; });
    return copy;
}

Organizations Organizations::fromJson(const Json& list)
{
    if (!list.is_array())
        throw UnableToProcess();
    Organizations out;
    for (const Json& item : list)
        out.items.push_back(Organization::fromJson(item));
    return out;
}

std::string Organizations::getNames() const { return organizationNames(items); }

Client Client::fromJson(const Json& json)
{
    Client c;
    c.iri = crmJson.text(json, "@id");
    c.resourceType = crmJson.text(json, "@type");
    c.id = crmJson.optInteger(json, "id");
    c.projectId = crmJson.integer(json, "projectId");
    c.fullName = crmJson.text(json, "fullName");
    c.contactLink = crmJson.optText(json, "contactLink");
    c.leadLink = crmJson.optText(json, "leadLink");
    c.dealLink = crmJson.optText(json, "dealLink");
    c.responsible = crmJson.optText(json, "responsible");
    c.externalId = crmJson.optText(json, "externalId");
    c.leadId = crmJson.optText(json, "leadId");
    c.staffId = crmJson.optText(json, "staffId");
    c.googleClientId = crmJson.optText(json, "googleClientId");
    c.origin = crmJson.optText(json, "origin");
    c.syncedAt = crmJson.optText(json, "syncedAt");
    c.contactDirections = ClientContacts::fromJson(crmJson.list(json, "contactDirections"));
    c.organizations = Organizations::fromJson(crmJson.list(json, "organizations"));
    c.isImportedFromPhone = crmJson.optBoolean(json, "isImportedFromPhone").value_or(false);
    return c;
}

Client Client::copyWith(ClientContacts directions) const
{
    Client copy = *this;
    copy.contactDirections = std::move(directions);
    return copy;
}

Client Client::addNewContact(const Client& client, const ClientContact& contact, ClientContactType type)
{
    Client copy = client;
    auto* list = copy.contactDirections.listOf(type == ClientContactType::unknown ? ClientContactType::messenger : type);
    if (list->size() < kMaxDirectionsOfAKind)
        list->push_back(contact);
    return copy;
}

Client Client::newClientFromTemplate(const ClientContact& contact, const std::string& fullName,
                                     const std::optional<std::string>& googleClientId, std::int64_t projectId)
{
    Client c;
    c.projectId = projectId;
    c.fullName = fullName;
    c.contactLink = c.leadLink = c.dealLink = std::string();
    c.googleClientId = googleClientId;
    const auto kind = contact.type == ClientContactType::unknown ? ClientContactType::messenger : contact.type;
    c.contactDirections.listOf(kind)->push_back(contact);
    return c;
}

std::optional<ClientContact> Client::mainContact() const
{
    if (hasPhone())
        return contactDirections.phones.front();
    if (hasEmail())
        return contactDirections.emails.front();
    return std::nullopt;
}

std::optional<ClientContact> Client::getMainPhone() const
{
    if (hasPhone())
        return contactDirections.phones.front();
    return std::nullopt;
}

std::vector<CRMEntity> Client::crmEntities() const
{
    std::vector<CRMEntity> out;
    if (leadLink && !leadLink->empty())
        out.push_back(CRMEntityLead(*leadLink));
    if (dealLink && !dealLink->empty())
        out.push_back(CRMEntityDeal(*dealLink));
    if (contactLink && !contactLink->empty())
        out.push_back(CRMEntityContact(*contactLink));
    return out;
}

ClientsData ClientsData::copyWith(std::vector<Client> otherClients) const
{
    ClientsData copy = *this;
    copy.clients = std::move(otherClients);
    return copy;
}

} // namespace tvy
