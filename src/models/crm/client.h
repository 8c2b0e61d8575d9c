#pragma once

// The records of the platform's mini-CRM: a client (contact) with its contact
// directions and organizations, and one page of the contact list.

#include "models/crm/crm_entity.h"
#include "models/crm/organization.h"

#include <QByteArray>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// Wire names are the value names.
enum class ClientContactType { phone, email, messenger, unknown };

std::string clientContactTypeName(ClientContactType type);
// The kind of a lower-cased wire name; none for a name outside the four.
std::optional<ClientContactType> clientContactTypeFromName(const std::string& name);

// The form's texts of a kind, in the interface language ("" where a kind has
// none): the input hint, the limit warning, the add button, the copy notice.
std::string contactHitText(ClientContactType type);
std::string toManyContactsText(ClientContactType type);
std::string addButtonText(ClientContactType type);
std::string copyText(ClientContactType type);

// One contact direction: a phone, an e-mail or a messenger link.
struct ClientContact {
    std::optional<std::string> iri; // "@id"
    std::int64_t id = 0;
    ClientContactType type = ClientContactType::unknown;
    std::string name; // the label, such as "work"
    std::string value;
    bool isNew = false; // made in the form, not saved yet

    // "id", "type", "name" and "value" are required; "@id" and "@type" must
    // be text when present, "deleted" a boolean. Fails with UnableToProcess.
    static ClientContact fromJson(const nlohmann::ordered_json& json);

    std::string copyText() const { return tvy::copyText(type); }

    bool operator==(const ClientContact& o) const
    {
        return type == o.type && name == o.name && value == o.value && id == o.id;
    }
};

struct ClientContacts {
    std::vector<ClientContact> phones;
    std::vector<ClientContact> emails;
    std::vector<ClientContact> messengers;

    // Files each record by its kind, in order; records of kind unknown are
    // dropped.
    static ClientContacts fromJson(const nlohmann::ordered_json& list);
    static ClientContacts empty() { return {}; }
    ClientContacts copyWith(std::optional<std::vector<ClientContact>> emails,
                            std::optional<std::vector<ClientContact>> messengers,
                            std::optional<std::vector<ClientContact>> phones) const;
    // Removes every direction with that id from the list of that kind only.
    static ClientContacts removeDirection(const ClientContacts& contacts, ClientContactType type, std::int64_t id);

    std::vector<ClientContact>* listOf(ClientContactType type);

    bool operator==(const ClientContacts&) const = default;
};

struct Organizations {
    std::vector<Organization> items;

    static Organizations fromJson(const nlohmann::ordered_json& list);
    // The names joined by ", " in order ("" for none).
    std::string getNames() const;

    bool operator==(const Organizations&) const = default;
};

struct Client {
    static constexpr std::size_t kMaxDirectionsOfAKind = 5;

    std::string iri;          // "@id"
    std::string resourceType; // "@type"
    std::optional<std::int64_t> id;
    std::int64_t projectId = 0;
    std::string fullName;
    std::optional<std::string> contactLink;
    std::optional<std::string> leadLink;
    std::optional<std::string> dealLink;
    std::optional<std::string> responsible;
    std::optional<std::string> externalId;
    std::optional<std::string> leadId;
    std::optional<std::string> staffId;
    std::optional<std::string> googleClientId; // the web visitor's analytics id
    std::optional<std::string> origin;
    std::optional<std::string> syncedAt;
    ClientContacts contactDirections;
    Organizations organizations;
    std::optional<QByteArray> photo; // never in JSON
    bool isImportedFromPhone = false;

    // "@id", "@type", "projectId", "fullName", "contactDirections" and
    // "organizations" are required; any member of another type fails the
    // record with UnableToProcess.
    static Client fromJson(const nlohmann::ordered_json& json);

    Client copyWith(ClientContacts directions) const;
    // The client with `contact` appended to the list of its kind (phone,
    // e-mail, anything else to the messengers), unless that list is full.
    static Client addNewContact(const Client& client, const ClientContact& contact, ClientContactType type);
    // An unsaved client holding the one direction.
    static Client newClientFromTemplate(const ClientContact& contact, const std::string& fullName,
                                        const std::optional<std::string>& googleClientId, std::int64_t projectId);

    bool hasPhone() const { return !contactDirections.phones.empty(); }
    bool hasEmail() const { return !contactDirections.emails.empty(); }
    bool hasMessenger() const { return !contactDirections.messengers.empty(); }
    bool hasMainContact() const { return hasPhone() || hasEmail(); }
    bool hasAnyContact() const { return hasMainContact() || hasMessenger(); }
    // The first phone, else the first e-mail.
    std::optional<ClientContact> mainContact() const;
    std::optional<ClientContact> getMainPhone() const;
    // One entity per non-empty link: lead, deal, contact (maybe none).
    std::vector<CRMEntity> crmEntities() const;

    bool operator==(const Client&) const = default;
};

// One page of the contact list.
struct ClientsData {
    std::vector<Client> clients;
    std::int64_t totalItems = 0;
    std::int64_t currentPage = 0;
    std::int64_t nextPage = 0; // equal to currentPage on the last page

    static ClientsData empty() { return {}; }
    ClientsData copyWith(std::vector<Client> otherClients) const;

    bool operator==(const ClientsData&) const = default;
};

// Where the contact book's client tab takes its list from.
enum class ContactSource { crmContacts, phonebookContacts };

} // namespace tvy
