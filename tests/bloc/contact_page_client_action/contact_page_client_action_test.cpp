// The contact form without its views: the fields' validation and the save
// button, what a save sends to the mini-CRM in each kind, what happens after
// a save by opener, and the loads and reloads.
#include "bloc/contact_page_client_action/contact_form_fields.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"
#include "bloc/contact_page_client_action/contact_page_client_action_factory.h"
#include "repositories/crm/mini_crm_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "services/caches/callback_cache.h"
#include "support/crm_fixture.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using Status = ContactPageClientActionBloc::Status;
using Type = ContactPageClientActionBloc::DirectionType;
using Kind = ContactFormOpener::Kind;

// Drives the contact form's bloc against a fake mini-CRM and reads what it leaves behind: the
// requests sent, the callbacks called and the prompts shown. The TEST cases check the field
// validators, the save button and the rule for the sheet below on plain values. The TEST_F cases
// share ContactFormTest, whose open() builds a form through the factory and spins the event loop
// until loading ends; a test then edits, saves and reads the logs. A later open() closes the
// previous form, so one test can run a whole table over the same fake.
class NoEvents : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener>) override {}
    void removeListener(const std::shared_ptr<EventsListener>&) override {}
};

// A stored direction gets an iri built from its id, "/contact_directions/1" for id 1, and isNew
// false. With stored = false the iri is left unset and isNew is true, which is how a field added
// in the form looks.
ClientContact direction(std::int64_t id, ClientContactType type, const std::string& value, bool stored = true)
{
    ClientContact c;
    c.id = id;
    c.type = type;
    c.name = "work";
    c.value = value;
    if (stored)
        c.iri = "/contact_directions/" + std::to_string(id);
    c.isNew = !stored;
    return c;
}

// The server's JSON form of a direction. Its "@id" follows the same pattern as the iri in
// direction(), and it is the value a save sends back for a direction that was kept.
json storedDirection(std::int64_t id, const std::string& type, const std::string& value)
{
    return json{{"@id", "/contact_directions/" + std::to_string(id)},
                {"@type", "ContactDirection"},
                {"id", id},
                {"type", type},
                {"name", "work"},
                {"value", value}};
}

TEST(ContactFormFields, Validators)
{
    using T = ClientContactType;
    struct Case {
        T type;
        std::string text;
        std::optional<std::string> error;
    } cases[] = {
        {T::phone, "", "Can't be blank"},
        {T::phone, "123456789", "Value is too short"},
        {T::phone, "0441112233", std::nullopt},
        {T::phone, "+38 (044) 111-22-33", std::nullopt},
        {T::phone, "+38 (044) 111-22-33 44 55", "Invalid format"}, // 25 characters
        {T::phone, "12345678901234567", "Invalid format"},        // 17 digits
        {T::phone, "044111223a", "Invalid format"},
        {T::email, "a@b.co.ua", "Value is too short"},
        {T::email, "marta@acme.ua", std::nullopt},
        {T::email, "marta.acme.ua", "Invalid format"},
        {T::messenger, "@marta_levchenko", "Invalid format"},
        {T::messenger, "+380441112233", "Invalid format"},
        {T::messenger, "https://t.me/marta", std::nullopt},
        {T::messenger, "short", "Value is too short"},
        {T::unknown, "anything at all", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(directionError(c.text, c.type), c.error) << c.text;
    // A name only has to be non-empty; unlike the directions' values, one letter is enough.
    EXPECT_EQ(fullNameError(""), "Can't be blank");
    EXPECT_EQ(fullNameError("M"), std::nullopt);
}

TEST(ContactFormFields, SaveButton)
{
    ContactFormFields fields;
    fields.fullName = "Marta";
    // Stored values the agent has not touched are taken as they are, except
    // an e-mail that is no address.
    fields.ensure(direction(1, ClientContactType::phone, "12345"));
    // "12345" would be too short if it were typed, as the validator table shows, but an untouched
    // stored phone does not block the save.
    EXPECT_FALSE(fields.isSavedBtnDisabled());
    fields.ensure(direction(2, ClientContactType::email, "not-an-address"));
    EXPECT_TRUE(fields.isSavedBtnDisabled());
    fields.remove(2);

    // The steps build on each other and cannot be reordered: field -1 exists only after the first
    // one, and each expected state includes the edits before it. For example, "one letter" enables
    // the button only because field -1 was made valid two steps earlier.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool disabled;
    } steps[] = {
        {"an added field", [&] { fields.addNew(direction(-1, ClientContactType::phone, "", false)); }, true},
        {"a valid value in it", [&] { fields.setText(-1, "0441112233"), fields.validate(-1); }, false},
        {"an invalid one", [&] { fields.setText(-1, "04411"), fields.validate(-1); }, true},
        {"valid again", [&] { fields.setText(-1, "0441112299"), fields.validate(-1); }, false},
        {"an empty name", [&] { fields.fullName = ""; }, true},
        {"one letter", [&] { fields.fullName = "M"; }, false},
        {"a stored field emptied", [&] { fields.setText(1, ""), fields.validate(1); }, true},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(fields.isSavedBtnDisabled(), s.disabled) << s.what;
    }
    EXPECT_TRUE(fields.isSavedBtnDisabled(true)); // asked for by the caller
}

// Holds the fake server, the repositories over it, the factory and one open form at a time. The
// callbacks write to calls and the form's prompts to prompts, both as plain strings in the order
// they came.
class ContactFormTest : public ::testing::Test {
protected:
    ContactFormTest()
        : miniCrm(*crm.users, *crm.miniCrmProvider),
          userRepository(*crm.users, nullptr,
                         std::make_unique<CustomStatusDataProvider>([this] { return crm.fake.serviceUrl("apiV3"); }),
                         std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5))),
          factory(miniCrm, events, userRepository, services())
    {
        // Client 17 starts with one phone, direction 171, and one e-mail, direction 172. The tests
        // rely on these ids and on there being one of each.
        auto record = FakeMiniCrm::client(17, CrmFixture::kProjectId, "Marta Levchenko", "+380441112233");
        record["contactDirections"].push_back(storedDirection(172, "email", "marta@acme.ua"));
        // Keeps a copy of the record as added, so that a table of saves can put it back between
        // its cases.
        stored = crm.miniCrm.addClient(CrmFixture::kProjectId, record);
    }
    ~ContactFormTest() override
    {
        // Runs before any member is destroyed, so the form closes while the repositories and the
        // logs it uses still exist.
        if (bloc)
            (void)bloc->close();
    }

    // The requests as the screens make them.
    ContactFormRequest editArgs() const { return factory.editRequest(17, {}); }
    ContactFormRequest addArgs(const QString& number) const { return factory.addRequest(17, number, false); }
    // The three flags are, in order, CRM integration off, close the sheet below on, and save
    // button disabled off. The last one lets a test save without editing anything first.
    ContactFormRequest createArgs(const QString& name, const QString& number = {}) const
    {
        return factory.createRequest({}, name, number, false, true, false);
    }
    // Called while the factory member is being initialised, so it may only touch members declared
    // above the factory; telephony and calls are. An entry reads "name:<number>|<name>", with
    // nothing before the bar when no number was linked.
    ContactFormServices services()
    {
        return ContactFormServices{&telephony,
                                   [this](const std::string& n, const std::string& name) {
                                       calls.push_back("name:" + n + "|" + name);
                                   },
                                   [this] { calls.push_back("contactBook:load(true,1,empty)"); }};
    }
    // Returns a reference to the form owned by bloc. The next open() destroys that form, so a
    // reference from an earlier call must not be used afterwards.
    ContactPageClientActionBloc& open(const ContactFormRequest& request, ContactFormOpener* opener = nullptr)
    {
        if (bloc)
            (void)bloc->close();
        // The unique_ptr takes over the pointer the factory returns. The new form is created
        // before the old one is deleted, which is why the old one is closed first.
        bloc.reset(factory.create(request, opener, nullptr));
        // Connected before settle() spins the loop, so a prompt raised during loading is recorded
        // too, such as the alert about five numbers.
        QObject::connect(bloc.get(), &ContactPageClientActionBloc::presented,
                         [this](ContactPageClientActionBloc::Prompt p, const QString& text, bool pops) {
                             // A Close prompt becomes "saved", or "saved+sheet" when the sheet
                             // below is to go as well; any other prompt is logged as "alert:" with
                             // its text.
                             prompts.push_back((p == ContactPageClientActionBloc::Prompt::Close
                                                    ? std::string(pops ? "saved+sheet" : "saved")
                                                    : "alert:" + text.toStdString()));
                         });
        settle();
        return *bloc;
    }
    void settle()
    {
        // Any status but Loading ends the wait, Error included, and a timeout is not reported.
        // Tests therefore assert the status they need after open().
        spinUntil([&] { return bloc->status() != Status::Loading; });
    }
    std::vector<FakePlatform::Request> saves() const
    {
        std::vector<FakePlatform::Request> out;
        // Logins and loads go through the same fake, so only writes to a contacts path count as
        // saves.
        for (const auto& r : crm.fake.requests())
            if ((r.verb == "POST" || r.verb == "PUT") && r.path.contains("/contacts"))
                out.push_back(r);
        return out;
    }
    int gets() const
    {
        int n = 0;
        // The slash after "contacts" limits the count to loads of a single client, such as
        // "/contacts/17". The comparison adds 0 or 1.
        for (const auto& r : crm.fake.requests())
            n += r.verb == "GET" && r.path.contains("/contacts/");
        return n;
    }
    // Takes the id from one of the lists the form hands to the views. The index must be within the
    // list, and a map without an id would give 0.
    qint64 idOf(const QVariantList& list, int i) const { return list.at(i).toMap().value("id").toLongLong(); }

    // Members are initialised in this order whatever the constructor lists first. The repositories
    // hold on to crm, and the factory takes the repositories, events and telephony, so it has to
    // stay below them all.
    CrmFixture crm;
    MiniCrmRepository miniCrm;
    UserRepository userRepository;
    NoEvents events;
    TelephonyDataStoreRepository telephony;
    std::vector<std::string> calls;
    std::vector<std::string> prompts;
    ContactPageClientActionFactory factory;
    std::unique_ptr<ContactPageClientActionBloc> bloc;
    json stored; // the client as the fake first held it
};

// One table over the three kinds: what the fake receives for each change.
TEST_F(ContactFormTest, WhatASaveSends)
{
    struct Case {
        const char* what;
        ContactFormRequest args;
        std::function<void(ContactPageClientActionBloc&)> edit;
        std::string verb;
        std::string path;
        json body;
    };
    // Directions kept as they were are sent as their "@id" alone, without type or value.
    const json phoneIri = "/contact_directions/171", emailIri = "/contact_directions/172";
    // A direction that is not stored yet goes out in full and without an "@id". The order of the
    // keys matters, since the bodies are compared as text.
    auto newOne = [](const std::string& value, const std::string& type) {
        return json{{"value", value}, {"name", "work"}, {"@type", "ContactDirections"}, {"type", type}};
    };
    // The expected arrays are grouped by type and not by when a direction was added: in the last
    // case the new phone comes right after phone 171 and before e-mail 172. A changed direction
    // carries its new value next to its "@id", and a deleted one is simply absent.
    Case cases[] = {
        {"edit unchanged", editArgs(), [](auto&) {}, "PUT", "/contacts/17",
         json{{"fullName", "Marta Levchenko"},
              {"contactDirections", json::array({{{"@id", phoneIri}}, {{"@id", emailIri}}})},
              {"projectId", 1001}}},
        {"edit changed and renamed", editArgs(),
         [&](auto& b) {
             // Renaming changes only "fullName"; the e-mail, which was not touched, still goes out
             // as a bare "@id".
             b.setFullName("Marta L.");
             b.setFieldText(idOf(b.phones(), 0), "+380441112200");
         },
         "PUT", "/contacts/17",
         json{{"fullName", "Marta L."},
              {"contactDirections",
               json::array({{{"value", "+380441112200"}, {"@id", phoneIri}}, {{"@id", emailIri}}})},
              {"projectId", 1001}}},
        {"edit with a new messenger, e-mail deleted", editArgs(),
         [&](auto& b) {
             // The id returned here is the form's own handle for the new field; it does not appear
             // in the body that is sent.
             const auto id = b.addDirection(Type::Messenger);
             b.setFieldText(id, "https://t.me/marta");
             b.removeDirection(idOf(b.emails(), 0), Type::Email);
         },
         "PUT", "/contacts/17",
         json{{"fullName", "Marta Levchenko"},
              {"contactDirections", json::array({{{"@id", phoneIri}}, newOne("https://t.me/marta", "messenger")})},
              {"projectId", 1001}}},
        {"edit with everything deleted", editArgs(),
         [&](auto& b) {
             // With both directions gone the body must still hold an empty "contactDirections"
             // array, not leave the key out.
             b.removeDirection(idOf(b.phones(), 0), Type::Phone);
             b.removeDirection(idOf(b.emails(), 0), Type::Email);
         },
         "PUT", "/contacts/17",
         json{{"fullName", "Marta Levchenko"}, {"contactDirections", json::array()}, {"projectId", 1001}}},
        {"create", createArgs("Caller", "+380671234567"), [](auto&) {}, "POST",
         "/contacts",
         json{{"fullName", "Caller"},
              {"contactDirections", json::array({newOne("+380671234567", "phone")})},
              {"projectId", 1001}}},
        {"add", addArgs("+380671234567"), [](auto&) {}, "PUT",
         "/contacts/17",
         json{{"fullName", "Marta Levchenko"},
              {"contactDirections",
               json::array({{{"@id", phoneIri}}, newOne("+380671234567", "phone"), {{"@id", emailIri}}})},
              {"projectId", 1001}}},
    };
    for (auto& c : cases) {
        // Overwrites the fake's last record with the constructor's copy, so a case does not start
        // from what an earlier save left there.
        crm.miniCrm.project(CrmFixture::kProjectId)->clients.back() = stored;
        // The fake keeps every request it receives. Without this the check for exactly one save
        // would also count the saves of earlier cases.
        crm.fake.clearRequests();
        auto& b = open(c.args);
        ASSERT_EQ(b.status(), Status::Loaded) << c.what;
        c.edit(b);
        // Gives the button up to half a second to follow the edits. The result is not checked
        // here; a save that does not go through fails at the assertion on Saved below.
        spinUntil([&] { return !b.isDisabledSaveBtn(); }, std::chrono::milliseconds(500));
        b.save();
        ASSERT_TRUE(spinUntil([&] { return b.status() == Status::Saved; })) << c.what;
        const auto sent = saves();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].verb.toStdString(), c.verb) << c.what;
        EXPECT_TRUE(sent[0].path.endsWith(QString::fromStdString(c.path))) << c.what;
        // Comparing the dumps makes the order of keys and of array items part of the check, which
        // works because the json type here keeps insertion order. On a failure both bodies are
        // printed whole.
        EXPECT_EQ(sent[0].data.dump(), c.body.dump()) << c.what;
    }
}

TEST_F(ContactFormTest, AfterASaveTheOpenerIsToldByItsKind)
{
    // Known to the engine before any save, with "GA1.1" as the client id. The end of the test
    // checks that naming the client leaves that id in place.
    telephony.setTelephonyData("+380441112233", TelephonyData{"GA1.1", "+380441112233", "1001", "+380441112233", {}, {}});
    std::vector<std::string> refreshed;
    // The refresh callback only records its event text. It keeps the pointer, so the text must
    // outlive the opener, which string literals do.
    auto opener = [&](Kind kind, const char* event) {
        return std::make_unique<ContactFormOpener>(kind, [&refreshed, event] { refreshed.push_back(event); });
    };
    // Each row lists the callbacks expected and then the opener's refresh. In the first row "+38
    // 067 123 45 67" must arrive as "+380671234567". Only the call history also reloads the
    // contact book, and the edit rows pass no number, so their entry starts with "name:|".
    struct Case {
        Kind kind;
        ContactFormRequest args;
        std::vector<std::string> calls;
        std::vector<std::string> refreshed;
    } cases[] = {
        {Kind::Engine, addArgs("+38 067 123 45 67"),
         {"name:+380671234567|Marta Levchenko"}, {}},
        {Kind::CallHistory, editArgs(), {"name:|Marta Levchenko", "contactBook:load(true,1,empty)"},
         {"CallHistoryRefreshWithContactBookEvent"}},
        {Kind::VisitorsOnSite, editArgs(), {"name:|Marta Levchenko"}, {"ClientsOnSiteLoadEvent"}},
        {Kind::MessengerChat, editArgs(), {"name:|Marta Levchenko"}, {"MessengerDialogLoadEvent(true, true)"}},
        {Kind::ContactBook, editArgs(), {"name:|Marta Levchenko"}, {"ContactBookLoadEvent"}},
        // A client made from a call's card or screen names that call: the
        // number the opener linked, cleaned.
        {Kind::CallHistory, createArgs("Oksana Hrytsenko", "+38 (093) 999-00-11"),
         {"name:+380939990011|Oksana Hrytsenko", "contactBook:load(true,1,empty)"},
         {"CallHistoryRefreshWithContactBookEvent"}},
        {Kind::Engine, createArgs("Ivan Shevchuk", "+380501234000"),
         {"name:+380501234000|Ivan Shevchuk"}, {}},
        {Kind::MessengerChat, createArgs("No Number"), {"name:|No Number"},
         {"MessengerDialogLoadEvent(true, true)"}},
    };
    for (auto& c : cases) {
        // Both logs are shared by all rows, so they are emptied before the form opens.
        calls.clear();
        refreshed.clear();
        // An engine opener gets the text "nothing": if it were refreshed after all, that word
        // would turn up in the list expected to be empty.
        auto o = opener(c.kind, c.kind == Kind::CallHistory      ? "CallHistoryRefreshWithContactBookEvent"
                                : c.kind == Kind::VisitorsOnSite ? "ClientsOnSiteLoadEvent"
                                : c.kind == Kind::MessengerChat  ? "MessengerDialogLoadEvent(true, true)"
                                : c.kind == Kind::ContactBook    ? "ContactBookLoadEvent"
                                                                 : "nothing");
        auto& b = open(c.args, o.get());
        b.save();
        ASSERT_TRUE(spinUntil([&] { return b.status() == Status::Saved; }));
        EXPECT_EQ(calls, c.calls) << int(c.kind);
        EXPECT_EQ(refreshed, c.refreshed) << int(c.kind);
    }
    // The engine's number and, from the history, every phone of the client
    // now name the client; what the engine knew of the number stays.
    const auto added = telephony.getTelephonyData(QStringLiteral("+380671234567"));
    EXPECT_EQ(added.name, "Marta Levchenko");
    EXPECT_EQ(added.contactId, 17);
    const auto first = telephony.getTelephonyData(QStringLiteral("+380441112233"));
    EXPECT_EQ(first.name, "Marta Levchenko");
    EXPECT_EQ(first.contactId, 17);
    EXPECT_EQ(first.clientId, "GA1.1");
    // The engine's call created as a client carries the new client's name.
    EXPECT_EQ(telephony.getTelephonyData(QStringLiteral("+380501234000")).name, "Ivan Shevchuk");
}

// The screens hand the form what they hold: ids as text (none when it is no
// number), a number that may be missing. Each request comes out as the form's
// arguments of its kind.
TEST_F(ContactFormTest, ARequestTakesWhatTheScreensHold)
{
    using Id = std::optional<std::int64_t>;
    using Text = std::optional<std::string>;
    // Distinguishes a missing value from an empty one. An edit with QString("") keeps "" as its
    // number, while a null variant gives none. An id such as "c-9" also gives none rather than 0.
    struct Case {
        const char* what;
        ContactFormRequest request;
        ContactFormKind kind;
        Id clientId;
        Text number;          // the number the opener links
        Text phone;           // the template's or the added phone
        Text googleClientId;  // create only
        bool closesSheetBelow;
        bool disabledSave;
        bool crm;
    };
    // For a create, the number serves twice, as the linked number and as the template's phone.
    // With no number the link is missing but the template still has a phone, with the value "".
    // For an add, the number goes only to the added phone and the link stays empty.
    const Case cases[] = {
        {"edit by a text id, no number", factory.editRequest(QStringLiteral("17"), QVariant::fromValue(nullptr)),
         ContactFormKind::edit, 17, {}, {}, {}, true, false, false},
        {"edit without an id, with a number", factory.editRequest(QString(), QStringLiteral("+380671234567")),
         ContactFormKind::edit, {}, "+380671234567", {}, {}, true, false, false},
        {"edit by an id that is no number", factory.editRequest(QStringLiteral("c-9"), QVariant()),
         ContactFormKind::edit, {}, {}, {}, {}, true, false, false},
        {"edit with an empty number", factory.editRequest(17, QString("")), ContactFormKind::edit, 17, "", {}, {},
         true, false, false},
        {"create from a visitor's call", factory.createRequest("GA1.1", "Ann", "+380501112233", true, false, false),
         ContactFormKind::create, {}, "+380501112233", "+380501112233", "GA1.1", false, false, true},
        {"a new client from nothing", factory.createRequest({}, {}, {}, false, true, true), ContactFormKind::create,
         {}, {}, "", {}, true, true, false},
        {"add a phone", factory.addRequest(QStringLiteral("17"), "+380671234567", true), ContactFormKind::add, 17, {},
         "+380671234567", {}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.request.creates(), c.kind == ContactFormKind::create) << "the form's title";
        const ContactPageClientActionArgs args = factory.argsFrom(c.request, nullptr);
        EXPECT_EQ(args.kind, c.kind);
        EXPECT_EQ(args.clientId, c.clientId);
        EXPECT_EQ(args.number, c.number);
        EXPECT_EQ(args.closesSheetBelow, c.closesSheetBelow);
        EXPECT_EQ(args.isDisabledSaveBtn, c.disabledSave);
        EXPECT_EQ(args.crmIntegrationExists, c.crm);
        // Points into args, so it is valid for this pass of the loop only; it is null for the
        // kinds that carry no template client.
        const std::vector<ClientContact>* phones = args.client ? &args.client->contactDirections.phones : nullptr;
        // The added contact comes first, then the template's first phone, and nothing when there
        // is neither, as in the edit rows.
        Text phone = args.contact ? Text(args.contact->value)
                     : phones && !phones->empty() ? Text(phones->front().value)
                                                  : Text();
        EXPECT_EQ(phone, c.phone);
        EXPECT_EQ(args.client ? args.client->googleClientId : Text(), c.googleClientId);
        // Only the create kind brings a name along in its template; the add and edit rows expect
        // an empty one here.
        EXPECT_EQ(args.client ? args.client->fullName : std::string(), c.kind == ContactFormKind::create ? c.request.name.toStdString() : "");
    }
}

TEST(ContactForm, PopsTheSheetBelow)
{
    // Builds arguments with just the three values the rows vary: the kind, the opener and the
    // closesSheetBelow flag.
    auto args = [](ContactFormKind kind, ContactFormOpener* opener, bool closesSheetBelow = true) {
        ContactPageClientActionArgs a;
        a.kind = kind;
        a.callerBloc = opener;
        a.closesSheetBelow = closesSheetBelow;
        return a;
    };
    // The arguments hold plain pointers to these openers, so they are declared ahead of the table
    // and live until the end of the test.
    ContactFormOpener book(Kind::ContactBook), chat(Kind::MessengerChat), sms(Kind::SmsChat),
        history(Kind::CallHistory);
    // The contact book keeps its sheet for an add and a create, and the two chats keep theirs for
    // a create. The call history closes it for both, unless closesSheetBelow is false as in the
    // eighth row. An edit leaves the sheet even with the flag on, and having no opener does not
    // prevent closing it.
    struct Case {
        ContactPageClientActionArgs args;
        bool pops;
    } cases[] = {
        {args(ContactFormKind::add, &book), false},
        {args(ContactFormKind::create, &book), false},
        {args(ContactFormKind::add, &history), true},
        {args(ContactFormKind::add, nullptr), true},
        {args(ContactFormKind::create, &chat), false},
        {args(ContactFormKind::create, &sms), false},
        {args(ContactFormKind::create, &history), true},
        {args(ContactFormKind::create, &history, false), false},
        {args(ContactFormKind::edit, &history), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(popsSheetBelowSavedForm(cases[i].args), cases[i].pops) << i;
}

TEST_F(ContactFormTest, FivePhonesAtMost)
{
    auto& record = crm.miniCrm.project(CrmFixture::kProjectId)->clients.back();
    // Adds four phones, ids 1702 to 1705, to phone 171 and so reaches five. For i = 3 the number
    // equals the one the client already has, but under its own id it still counts.
    for (int i = 2; i <= 5; ++i)
        record["contactDirections"].push_back(
            storedDirection(1700 + i, "phone", "+38044111223" + std::to_string(i)));
    // The add kind shows the five and warns; the number is not among them.
    auto& b = open(addArgs("+380671234567"));
    ASSERT_EQ(b.status(), Status::Loaded);
    EXPECT_EQ(b.phones().size(), 5);
    EXPECT_EQ(prompts, std::vector<std::string>{"alert:You can add up to 5 numbers to the contact"});
    // Five phones and the one e-mail make six fields, so the refused number has not slipped in
    // among the fields either.
    EXPECT_EQ(b.fields().entries().size(), 6u);

    // Two directions added in a row have ids of their own.
    const auto one = b.addDirection(Type::Email);
    const auto two = b.addDirection(Type::Email);
    EXPECT_NE(one, two);
    b.removeDirection(one, Type::Email);
    // Three e-mails, the stored one and the two added, go down to two. The list may follow the
    // removal only after the event loop has run, so the test waits for it.
    ASSERT_TRUE(spinUntil([&] { return b.emails().size() == 2; }));
    // The stored e-mail stays at index 0, so index 1 must be the second added one; this shows the
    // removal went by id.
    EXPECT_EQ(idOf(b.emails(), 1), two);
    EXPECT_FALSE(b.fields().find(one));
}

// A load that fails ends in the error state with its message (so the page
// offers "Reload"), and "Reload" brings the client.
TEST_F(ContactFormTest, AFailedLoadOffersReload)
{
    // Must be set before open(), which already runs the load it is meant to break.
    crm.miniCrm.failNextWith("Contact is locked");
    auto& b = open(editArgs());
    // The token login takes the scripted failure when it runs first.
    ASSERT_EQ(b.status(), Status::Error);
    EXPECT_FALSE(b.errorMessage().isEmpty());
    // The failure is shown once and not again for each step of the load.
    EXPECT_EQ(prompts.size(), 1u);
    // The scripted failure was used up by the first load, so this one gets a normal answer.
    b.reload();
    ASSERT_TRUE(spinUntil([&] { return b.status() == Status::Loaded; }));
    EXPECT_EQ(b.fullName(), "Marta Levchenko");
    EXPECT_TRUE(b.isDisabledSaveBtn()); // a reload starts with the button off
}

// A reload keeps the directions added in the form and the add kind's
// number, so a save sends what the agent sees; in the create kind it shows
// the template again and fetches nothing.
TEST_F(ContactFormTest, AReloadKeepsWhatTheAgentAdded)
{
    auto& b = open(addArgs("+380671234567"));
    const auto added = b.addDirection(Type::Messenger);
    b.setFieldText(added, "https://t.me/marta");
    b.setFullName("Marta L.");
    b.onInternetOnline();
    // The status is still Loaded at this point, so settle() alone could return before the reload
    // has begun. This gives it up to 200 ms to show Loading first.
    spinUntil([&] { return b.status() == Status::Loading; }, std::chrono::milliseconds(200));
    settle();
    ASSERT_EQ(b.status(), Status::Loaded);
    // The stored phone and the number of the add request, which the server does not have yet.
    EXPECT_EQ(b.phones().size(), 2);
    EXPECT_EQ(b.messengers().size(), 1);
    // Found under the id from before the reload, so a view that holds the id can go on using it.
    EXPECT_EQ(b.fieldText(added), "https://t.me/marta");
    EXPECT_EQ(b.fullName(), "Marta L.");

    // Destroys the form that b refers to; from here on only created may be used.
    auto& created = open(createArgs("Caller", "+380671234567"));
    // Counted after the form has opened, because the fake's request list still holds the loads of
    // the first form.
    const int getsBefore = gets();
    created.reload();
    spinUntil([&] { return created.status() == Status::Loading; }, std::chrono::milliseconds(200));
    settle();
    ASSERT_EQ(created.status(), Status::Loaded);
    EXPECT_EQ(created.phones().size(), 1);
    EXPECT_EQ(created.fullName(), "Caller");
    EXPECT_EQ(gets(), getsBefore);
}

} // namespace
} // namespace tvy::test
