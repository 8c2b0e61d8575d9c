/*
 * Runs the contact pages for QML tests over a fake CRM, with a port that writes each requested
 * action to a log instead of carrying it out. The constructor builds World, adds two employees,
 * fills the port, makes the pages from it and installs the link handlers, which the destructor
 * removes. client() shows a client built in memory, while the port's fetchClient reads the stored
 * record with the same id, 17, so the two can differ in content.
 */
#include "contact_pages_fixture.h"

#include "bloc/contact_page/contact_pages.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "bloc/contact_page_client_action/contact_page_client_action_factory.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "models/events/events_listener.h"
#include "repositories/crm/mini_crm_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "services/caches/callback_cache.h"
#include "support/crm_fixture.h"
#include "ui/helpers/link_opener.h"
#include "ui/navigation/main_navigation.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

using namespace tvy;
using namespace tvy::test;
using json = nlohmann::ordered_json;

namespace {

// Drops listeners instead of keeping them, so nothing registered here is ever notified through it.
class NoEvents : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener>) override {}
    void removeListener(const std::shared_ptr<EventsListener>&) override {}
};

ClientContact direction(std::int64_t id, ClientContactType type, const std::string& value)
{
    ClientContact c;
    c.iri = "/contact_directions/" + std::to_string(id);
    c.id = id;
    c.type = type;
    c.name = "work";
    c.value = value;
    return c;
}

Employee employee(const std::string& staffId, const std::string& fio, const std::string& extension,
                  std::vector<EmployeeContact> directions, StatusDataType status)
{
    Employee e;
    e.staffId = staffId;
    e.fio = fio;
    e.extensionNumber = extension;
    // The first word of the name becomes the mailbox, and the loop below lower-cases it: "Olena
    // Koval" gives "olena". A name without a space is taken whole, since find() then returns npos.
    e.email = fio.substr(0, fio.find(' ')) + "@telvoy.test";
    for (auto& c : e.email)
        c = char(std::tolower(c));
    e.directions.main = std::move(directions);
    StatusData s;
    s.type = status;
    e.statusData = s;
    return e;
}

} // namespace

// Members are constructed in the order they are declared and destroyed in reverse. `crm` comes
// first because the repositories are built from it, and `pages` comes last so that it is gone
// before the telephony store, forms and openers its port points to. Keep that order when adding
// members.
struct ContactPagesFixture::World {
    World()
        : miniCrm(*crm.users, *crm.miniCrmProvider),
          users(*crm.users, nullptr,
                std::make_unique<CustomStatusDataProvider>([this] { return crm.fake.serviceUrl("apiV3"); }),
                std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5))),
          forms(miniCrm, events, users, ContactFormServices{&telephony, {}, {}})
    {
        // Id 17 is also the id client() gives its clients, so fetching such a client by id finds
        // this record.
        auto record = FakeMiniCrm::client(17, CrmFixture::kProjectId, "Marta Levchenko", "+38 (044) 111-22-33");
        record["contactDirections"].push_back(json{{"@id", "/contact_directions/172"}, {"@type", "ContactDirection"},
                                                   {"id", 172}, {"type", "email"}, {"name", "work"},
                                                   {"value", "marta@acme.ua"}});
        crm.miniCrm.addClient(CrmFixture::kProjectId, record);
    }

    CrmFixture crm;
    MiniCrmRepository miniCrm;
    UserRepository users;
    NoEvents events;
    TelephonyDataStoreRepository telephony;
    ContactFormOpener engineOpener{ContactFormOpener::Kind::Engine};
    ContactFormOpener bookOpener{ContactFormOpener::Kind::ContactBook};
    ContactPageClientActionFactory forms;
    tvy::ui::MainNavigation navigation{&engineOpener};
    std::vector<Employee> employees;
    std::unique_ptr<ContactPages> pages;
};

ContactPagesFixture::ContactPagesFixture(QObject* parent) : QObject(parent), world_(std::make_unique<World>())
{
    using T = EmployeeContactType;
    world_->employees = {
        employee("1", "Agent Self", "1001", {{T::sip, "agent1001"}, {T::unknown, "desk-7"}}, StatusDataType::online),
        employee("2", "Olena Koval", "101", {{T::phone, "+380441112299"}, {T::unknown, "desk-9"}},
                 StatusDataType::offline),
    };
    ContactPages::Port port;
    // Read at the moment of asking, so a page sees a new count only when it asks again; setCalls()
    // prompts that.
    port.callCount = [this] { return calls_; };
    // The entry is added before the signal goes out, so a slot that reads the log already finds it
    // there.
    port.call = [this](const std::string& n) { log_ << "call:" + QString::fromStdString(n), Q_EMIT logged(); };
    port.callClient = [this](const Client& c, const std::string& n) {
        log_ << QString::fromStdString("client:" + c.fullName + "|" + n);
        Q_EMIT logged();
    };
    port.blindTransfer = [this](const std::string& n) { log_ << "transfer:" + QString::fromStdString(n), Q_EMIT logged(); };
    port.removeClient = [this](std::int64_t id) { log_ << "remove:" + QString::number(id), Q_EMIT logged(); };
    // Returns a copy of the employee, or nullopt for a staff id that is not in the list.
    port.employee = [this](const std::string& staffId) -> std::optional<Employee> {
        for (const auto& e : world_->employees)
            if (e.staffId == staffId)
                return e;
        return std::nullopt;
    };
    // The book holds no client: a client's page comes from the mini-CRM.
    port.fetchClient = [this](std::int64_t id) -> Task<std::optional<Client>> {
        // A coroutine lambda reaches `this` through its closure, so the port holding it has to
        // outlive a running fetch.
        co_return co_await world_->miniCrm.getClientById(std::to_string(id));
    };
    port.telephony = &world_->telephony;
    port.forms = &world_->forms;
    port.engineOpener = &world_->engineOpener;
    port.contactBookOpener = &world_->bookOpener;
    // The port is moved into the pages, so its members have to be set above this line.
    world_->pages = std::make_unique<ContactPages>(std::move(port));
    const auto opened = [this](const QUrl& url) {
        log_ << "link:" + url.toString();
        Q_EMIT logged();
        return true;
    };
    // Both places that open links get the same handler, so the log shows "link:" and the address
    // whichever of them was used. Returning true reports the link as opened.
    ContactPages::setLinkHandler(opened);
    ui::LinkOpener::setHandler(opened);
    // Names of the client's number and of a call in progress with another.
    world_->telephony.setTelephonyData("+380441112233", TelephonyData{{}, {}, {}, "Marta Levchenko", {}, 17});
    // Id 18 exists here as a telephony entry; the World constructor adds a CRM record for 17 only.
    world_->telephony.setTelephonyData("+380931112244", TelephonyData{{}, {}, {}, "Ihor Sydorenko", {}, 18});
}

ContactPagesFixture::~ContactPagesFixture()
{
    // The handlers are static and capture `this`. Left in place, a link opened later would write
    // to the log of a destroyed fixture.
    ContactPages::setLinkHandler({});
    ui::LinkOpener::setHandler({});
}

ContactPages* ContactPagesFixture::pages() const { return world_->pages.get(); }
ContactPageClientActionFactory* ContactPagesFixture::forms() const { return &world_->forms; }

tvy::ui::MainNavigation* ContactPagesFixture::navigation() const { return &world_->navigation; }

void ContactPagesFixture::setCalls(int count)
{
    // The count changes before the pages are notified, because they read it back through the
    // port's callCount.
    calls_ = count;
    world_->pages->notifyChanged();
}

void ContactPagesFixture::clearLog()
{
    log_.clear();
    Q_EMIT logged();
}

QString ContactPagesFixture::telephonyName(const QString& number) const
{
    return world_->telephony.getTelephonyData(number).name;
}

QString ContactPagesFixture::clipboardText() const { return QGuiApplication::clipboard()->text(); }

// "full" fills in the links, an organization, a visitor id and directions of each kind. Other
// values give a client with one e-mail, and "noId" also clears the id, as for a client that has
// not been stored. The client is built afresh on each call and the stored record is not touched.
QVariant ContactPagesFixture::client(const QString& which)
{
    Client c;
    c.iri = "/contacts/17";
    c.resourceType = "Contact";
    c.id = 17;
    c.projectId = CrmFixture::kProjectId;
    c.fullName = "Marta Levchenko";
    if (which == "full") {
        c.leadLink = "https://crm.example.test/leads/5";
        c.dealLink = "https://crm.example.test/deals/6";
        c.contactLink = "https://crm.example.test/contacts/7";
        Organization org;
        org.name = "Acme";
        c.organizations.items = {org};
        c.googleClientId = "GA1.2.3";
        c.contactDirections.phones = {direction(171, ClientContactType::phone, "+38 (044) 111-22-33")};
        c.contactDirections.emails = {direction(172, ClientContactType::email, "marta@acme.ua")};
        // Two messengers with different schemes, javascript and https, so the log can tell which
        // of them reached the link handler.
        c.contactDirections.messengers = {direction(173, ClientContactType::messenger, "javascript:alert(1)"),
                                          direction(174, ClientContactType::messenger, "https://t.me/marta")};
    } else {
        c.contactDirections.emails = {direction(172, ClientContactType::email, "marta@acme.ua")};
        if (which == "noId")
            c.id.reset();
    }
    return QVariant::fromValue(world_->pages->show(c));
}

void ContactPagesFixture::fillPhones()
{
    // Takes the project's last client, so it relies on World's client being last in the list. The
    // loop adds four phones, ids 1702 to 1705, with numbers from +380441112202 to +380441112205.
    // Only the stored record changes, so a page shows them after fetching the client, not from
    // what client() builds. Each further call appends the same four again.
    auto& record = world_->crm.miniCrm.project(CrmFixture::kProjectId)->clients.back();
    for (int i = 2; i <= 5; ++i)
        record["contactDirections"].push_back(json{{"@id", "/contact_directions/" + std::to_string(1700 + i)},
                                                   {"@type", "ContactDirection"}, {"id", 1700 + i},
                                                   {"type", "phone"}, {"name", "work"},
                                                   {"value", "+38044111220" + std::to_string(i)}});
}

QString ContactPagesFixture::screenshotPath(const QString& name) const
{
    // mkpath() also succeeds when the directory exists, so this can run before each screenshot.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_contact_pages_fixture.cpp"
