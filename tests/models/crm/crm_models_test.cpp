// The caller data and client records of the CRM and the mini-CRM: strict
// reading with its key fallbacks, display names, merges and limits.
#include "base/api_exception.h"
#include "models/crm/client.h"
#include "models/crm/crm_call_data.h"
#include "models/crm/crm_entity.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;

// A complete organization that reads without error; the refusal cases leave out or spoil one
// member of such a record.
json organization(int id, const std::string& name)
{
    return json{{"@type", "Organization"}, {"@id", "/organizations/" + std::to_string(id)}, {"id", id},
                {"projectId", 1001},       {"name", name},                                  {"deleted", false}};
}

TEST(CRMCallData, ReadsBothAnswerShapesWithFallbacksAndRefusesWrongTypes)
{
    // One reader serves both sets of keys. firstName is preferred to fullName and contact to
    // contactLink, and a null falls back just like an absent key. A value of the wrong type is
    // refused, not defaulted, and one bad organization makes the whole record unreadable.
    struct Case {
        const char* name;
        json input;
        // When this is false the reader has to throw, and the fields after it are not compared.
        bool readable;
        // No name at all is nullopt, not an empty text.
        std::optional<std::string> clientName;
        std::string contact;
        std::string organizations;
    } cases[] = {
        {"empty object", json::object(), true, std::nullopt, "", ""},
        {"fullName only", {{"fullName", "Olga Ivanova"}}, true, "Olga Ivanova", "", ""},
        {"firstName wins over fullName", {{"firstName", "Olga"}, {"fullName", "Other"}}, true, "Olga", "", ""},
        {"null firstName falls back", {{"firstName", nullptr}, {"fullName", "Olga"}}, true, "Olga", "", ""},
        {"contact wins over contactLink", {{"contact", "c1"}, {"contactLink", "c2"}}, true, std::nullopt, "c1", ""},
        {"null contact falls back", {{"contact", nullptr}, {"contactLink", "c2"}}, true, std::nullopt, "c2", ""},
        {"null organizations", {{"organizations", nullptr}}, true, std::nullopt, "", ""},
        {"two organizations", {{"organizations", {organization(1, "Alpha"), organization(2, "Beta")}}}, true,
         std::nullopt, "", "Alpha, Beta"},
        {"one organization", {{"organizations", {organization(1, "Alpha")}}}, true, std::nullopt, "", "Alpha"},
        {"id as text", {{"id", "17"}}, false, std::nullopt, "", ""},
        {"name as number", {{"lastName", 5}}, false, std::nullopt, "", ""},
        {"flag as text", {{"crmDataIsPresent", "true"}}, false, std::nullopt, "", ""},
        {"organizations not a list", {{"organizations", "Alpha"}}, false, std::nullopt, "", ""},
        {"organization without a name", {{"organizations", {json{{"@type", "O"}, {"@id", "/o/1"}, {"id", 1},
                                                                 {"projectId", 1}, {"deleted", false}}}}},
         false, std::nullopt, "", ""},
        {"organization origin not text", {{"organizations", {[] { auto o = organization(1, "A"); o["origin"] = 1; return o; }()}}},
         false, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.readable) {
            EXPECT_THROW(CRMCallData::fromJson(c.input), UnableToProcess);
            continue;
        }
        const CRMCallData d = CRMCallData::fromJson(c.input);
        EXPECT_EQ(d.getClientName(), c.clientName);
        EXPECT_EQ(d.contact, c.contact);
        EXPECT_EQ(d.getOrganizationsNames(), c.organizations);
    }
    // No member is required: an empty object reads as a default-constructed CRMCallData.
    EXPECT_EQ(CRMCallData::fromJson(json::object()), CRMCallData{});

    // A mini-CRM contact record gives its id, name, links and organizations.
    const json contact = {{"@id", "/contacts/17"}, {"id", 17},
                          {"fullName", "Olga Ivanova"}, {"contactLink", "https://crm/c/17"},
                          {"dealLink", "https://crm/d/17"}, {"leadLink", nullptr},
                          {"organizations", {organization(3, "Gamma")}}, {"contactDirections", json::array()}};
    // The links are read from their longer keys, so dealLink fills deal, and a null leadLink
    // leaves lead empty. The contactDirections list in the record does not get in the way of
    // reading.
    const CRMCallData fromMiniCrm = CRMCallData::fromJson(contact);
    EXPECT_EQ(fromMiniCrm.id, 17);
    EXPECT_EQ(fromMiniCrm.deal, "https://crm/d/17");
    EXPECT_EQ(fromMiniCrm.lead, "");
    EXPECT_EQ(fromMiniCrm.organizations.at(0).name, "Gamma");
}

TEST(CRMCallData, ClientNameJoinsTheThreePartsWithSingleBlanks)
{
    // Parts are trimmed first and empty ones are skipped, so a missing patronymic leaves no double
    // blank: " Anna ", "" and "  Petrova" give "Anna Petrova". Parts made only of blanks count as
    // empty, and with none left the result is nullopt.
    struct Case {
        std::string first, patronymic, last;
        std::optional<std::string> name;
    } cases[] = {
        {" Anna ", "", "  Petrova", "Anna Petrova"},
        {"Anna", "Maria", "Petrova", "Anna Maria Petrova"},
        {"Anna", "", "", "Anna"},
        {"", "", "Petrova", "Petrova"},
        {"", "", "", std::nullopt},
        {"  ", " ", "", std::nullopt},
    };
    for (const auto& c : cases) {
        CRMCallData d;
        d.firstName = c.first;
        d.patronymic = c.patronymic;
        d.lastName = c.last;
        EXPECT_EQ(d.getClientName(), c.name) << "'" << c.first << "' '" << c.patronymic << "' '" << c.last << "'";
    }
}

TEST(CRMCallData, CopyWithKeepsWhatTheNewerDataLeavesEmpty)
{
    CRMCallData shown;
    shown.id = 5;
    shown.firstName = "Anna";
    shown.lastName = "Petrova";
    shown.deal = "https://crm/deal/1";
    shown.contact = "https://crm/contact/1";
    shown.crmDataIsPresent = true;
    shown.organizations = {Organization::fromJson(organization(1, "Alpha"))};

    // An empty text means "not given", so the shown deal, contact and first name survive and only
    // the lead and last name change. It follows that this call cannot clear a text. For flags
    // false is a real value, so a given false has to be told apart from a flag left out. The named
    // members must stand in their declared order to compile.
    const CRMCallData merged =
        shown.copyWith("", "", "https://crm/lead/2", {.firstName = "", .lastName = "Sydorenko", .crmDataIsPresent = false});
    EXPECT_EQ(merged.deal, "https://crm/deal/1");
    EXPECT_EQ(merged.contact, "https://crm/contact/1");
    EXPECT_EQ(merged.lead, "https://crm/lead/2");
    EXPECT_EQ(merged.firstName, "Anna");
    EXPECT_EQ(merged.lastName, "Sydorenko");
    EXPECT_FALSE(merged.crmDataIsPresent); // a flag given replaces
    EXPECT_FALSE(merged.integrationIsActive); // a flag not given stays
    EXPECT_EQ(merged.id, 5);
    EXPECT_EQ(merged.organizations, shown.organizations);

    // The engine's merge of a second answer keeps its own rule: no id.
    EXPECT_FALSE(shown.copyWithLinks("", "", "x").id);
}

TEST(CRMEntity, ListsLinksInTheFixedOrderAndMergesByKind)
{
    CRMCallData onlyContact;
    onlyContact.contact = "C";
    EXPECT_EQ(CRMEntity::listFromCRMCallData(onlyContact), (std::vector<CRMEntity>{CRMEntityContact("C")}));
    // Without links the answer is nullopt, not an empty list, so a caller has to test it before
    // use.
    EXPECT_EQ(CRMEntity::listFromCRMCallData(CRMCallData{}), std::nullopt);
    CRMCallData all;
    all.contact = "C";
    all.deal = "D";
    all.lead = "L";
    // The order is lead, deal, contact, whatever order the members were set in; here contact was
    // set first.
    EXPECT_EQ(CRMEntity::listFromCRMCallData(all),
              (std::vector<CRMEntity>{CRMEntityLead("L"), CRMEntityDeal("D"), CRMEntityContact("C")}));

    // The merge works by kind. The incoming contact "C" replaces "B", the lead "A" stays because
    // nothing newer came for it, and the new deal "D" takes its fixed place between them instead
    // of going to the end.
    const std::vector<CRMEntity> current{CRMEntityLead("A"), CRMEntityContact("B")};
    const std::vector<CRMEntity> incoming{CRMEntityContact("C"), CRMEntityDeal("D")};
    EXPECT_EQ(CRMEntity::mergeEntities(current, incoming),
              (std::vector<CRMEntity>{CRMEntityLead("A"), CRMEntityDeal("D"), CRMEntityContact("C")}));
    EXPECT_EQ(current.size(), 2u); // the inputs stay
    EXPECT_EQ(crmEntityTypeName(CRMEntityType::deal), "Deal");
}

// The id also forms "@id", so directions made with different ids differ in both members.
json direction(int id, const std::string& type, const std::string& value)
{
    return json{{"@id", "/contact_directions/" + std::to_string(id)}, {"@type", "ContactDirections"}, {"id", id},
                {"type", type}, {"name", "work"}, {"value", value}, {"deleted", false}};
}

// A readable record with deliberate edge cases: a capitalised "Phone", a direction of type
// "unknown", an empty contactLink and a null dealLink. A fresh copy is returned on each call, so
// tests may change theirs freely.
json clientRecord()
{
    return json{{"@id", "/contacts/17"}, {"@type", "Contact"}, {"id", 17}, {"projectId", 1001},
                {"fullName", "Olga Ivanova"}, {"leadLink", "https://crm/l/17"}, {"contactLink", ""},
                {"dealLink", nullptr}, {"googleClientId", "GA1.1.17"},
                {"contactDirections", {direction(1, "Phone", "+380501112233"), direction(2, "unknown", "?"),
                                       direction(3, "email", "olga@x.test")}},
                {"organizations", {organization(1, "Alpha")}}};
}

TEST(Client, ReadsDirectionsByKindAndRefusesUnreadableRecords)
{
    const Client c = Client::fromJson(clientRecord());
    EXPECT_EQ(c.id, 17);
    ASSERT_EQ(c.contactDirections.phones.size(), 1u); // "Phone" read as a phone
    EXPECT_EQ(c.contactDirections.emails.size(), 1u);
    EXPECT_TRUE(c.contactDirections.messengers.empty()); // "unknown" dropped
    EXPECT_EQ(c.getMainPhone()->value, "+380501112233");
    EXPECT_EQ(c.organizations.getNames(), "Alpha");
    // Only the lead becomes an entity, since an empty link and a null link both count as no link.
    EXPECT_EQ(c.crmEntities(), std::vector<CRMEntity>{CRMEntityLead("https://crm/l/17")});
    EXPECT_FALSE(c.isImportedFromPhone);
    EXPECT_EQ(c.contactDirections.emails.at(0).copyText(), "Email copied to clipboard");
    // The kind unknown has texts of its own: a hint that asks for a name, and an empty message for
    // the limit.
    EXPECT_EQ(contactHitText(ClientContactType::unknown), "Enter name");
    EXPECT_EQ(toManyContactsText(ClientContactType::unknown), "");
    EXPECT_EQ(addButtonText(ClientContactType::messenger), "Add new messenger");

    struct Case {
        const char* name;
        // A function is used here and not a patch, because some cases erase a key or reach into
        // the first direction, which replacing top-level members cannot do.
        std::function<void(json&)> change;
    } unreadable[] = {
        {"direction of a type outside the four", [](json& r) { r["contactDirections"].push_back(direction(4, "fax", "1")); }},
        {"no organizations", [](json& r) { r.erase("organizations"); }},
        {"no fullName", [](json& r) { r.erase("fullName"); }},
        {"id as text", [](json& r) { r["id"] = "17"; }},
        {"direction without a value", [](json& r) { r["contactDirections"][0].erase("value"); }},
        {"link not text", [](json& r) { r["leadLink"] = 1; }},
    };
    for (const auto& u : unreadable) {
        SCOPED_TRACE(u.name);
        // Starts from a fresh record each time, so a throw can only come from the one change under
        // test.
        json r = clientRecord();
        u.change(r);
        EXPECT_THROW(Client::fromJson(r), UnableToProcess);
    }
}

TEST(Client, DirectionsAreAddedUpToFiveOfAKind)
{
    const Client base = Client::fromJson(clientRecord());
    Client full = base;
    // addNewContact returns a new client and leaves its argument alone, so the result is assigned
    // back. The record already has one e-mail, and four more make the limit of five.
    for (int i = 0; i < 4; ++i)
        full = Client::addNewContact(full, ClientContact{std::nullopt, 100 + i, ClientContactType::email, "work",
                                                         "e" + std::to_string(i) + "@x.test", true},
                                     ClientContactType::email);
    ASSERT_EQ(full.contactDirections.emails.size(), 5u);
    const ClientContact sixth{std::nullopt, 200, ClientContactType::email, "work", "six@x.test", true};
    // Above the limit the client comes back unchanged, with no exception; a caller sees the
    // refusal only by comparing or counting.
    EXPECT_EQ(Client::addNewContact(full, sixth, ClientContactType::email), full);

    // A direction of unknown kind is put among the messengers when added, whereas the same kind is
    // dropped when a record is read.
    const ClientContact odd{std::nullopt, 300, ClientContactType::unknown, "work", "?", true};
    EXPECT_EQ(Client::addNewContact(base, odd, ClientContactType::unknown).contactDirections.messengers,
              std::vector<ClientContact>{odd});

    const ClientContact telegram{std::nullopt, 1, ClientContactType::messenger, "work", "t.me/olga", true};
    // The direction is filed in the list of its own type and the other lists stay empty. The new
    // client has no id yet, and its links are empty texts, so it lists no CRM entities.
    const Client made = Client::newClientFromTemplate(telegram, "Olga", std::nullopt, 1001);
    EXPECT_EQ(made.contactDirections.messengers, std::vector<ClientContact>{telegram});
    EXPECT_TRUE(made.contactDirections.phones.empty() && made.contactDirections.emails.empty());
    EXPECT_FALSE(made.id);
    EXPECT_EQ(made.leadLink, "");
    EXPECT_TRUE(made.crmEntities().empty());

    // The direction is picked by kind and id together: 3 is the e-mail's id in the record. The
    // result is a new set of contacts, and base keeps its e-mail.
    const auto removed = ClientContacts::removeDirection(base.contactDirections, ClientContactType::email, 3);
    EXPECT_TRUE(removed.emails.empty());
    EXPECT_EQ(removed.phones, base.contactDirections.phones);
}

} // namespace
} // namespace tvy
