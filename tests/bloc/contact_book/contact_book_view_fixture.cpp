/*
 * Puts a contact book controller over a fake platform within reach of QML, which reads the
 * controller, the calls and the call logs through properties that share one signal, reset. start()
 * and startEmpty() drop the previous platform, build a new one and ask for the first load once the
 * data is in place. Before that the property getters give null or empty lists, while the request
 * counters, setCalls() and delayNextPage() need a started fixture.
 */
#include "contact_book_view_fixture.h"

#include "support/contact_book_bloc_fixture.h"

#include <QDir>
#include <QUrlQuery>

using namespace tvy;
using namespace tvy::test;

namespace {

FakeClock& testClock()
{
    // One clock serves the whole process. The fixture's destructor leaves it installed, so it has
    // to outlive each fixture, and time advanced in one test carries over to the next.
    static FakeClock clock;
    return clock;
}

} // namespace

ContactBookViewFixture::ContactBookViewFixture(QObject* parent) : QObject(parent) { setClock(&testClock()); }

// Defined here because unique_ptr needs the complete ContactBookBlocFixture to delete it, and the
// header only declares it.
ContactBookViewFixture::~ContactBookViewFixture() = default;

ContactBookBloc* ContactBookViewFixture::bloc() const { return fixture_ ? fixture_->bloc.get() : nullptr; }
ContactBookCalls* ContactBookViewFixture::calls() const { return fixture_ ? &fixture_->calls : nullptr; }

QStringList ContactBookViewFixture::dialled() const
{
    QStringList out;
    if (fixture_)
        for (const auto& d : fixture_->dialled)
            out << QString::fromStdString(d);
    return out;
}

QStringList ContactBookViewFixture::transferred() const
{
    QStringList out;
    if (fixture_)
        for (const auto& t : fixture_->transferred)
            out << QString::fromStdString(t);
    return out;
}

void ContactBookViewFixture::start(int employees, int clients, bool withDepartments)
{
    // Without this reset the new platform would be constructed while the old one still exists.
    fixture_.reset();
    fixture_ = std::make_unique<ContactBookBlocFixture>();
    fixture_->addStaff();
    for (auto& e : FakeDirectory::generateEmployees(employees, 9000))
        fixture_->project().employees.push_back(std::move(e));
    if (!withDepartments)
        fixture_->project().departments = FakeDirectory::json::array();
    fixture_->addClients(clients);
    // Some clients with more to show: an e-mail only, a visitor id.
    if (clients >= 3) {
        // Indexes 1 and 2 are written below, hence the minimum of three clients.
        auto& all = fixture_->miniCrm.project(CrmFixture::kProjectId)->clients;
        all[1]["googleClientId"] = "GA1.2.3";
        all[2]["contactDirections"] = FakeDirectory::json::array(
            {{{"@id", "/contact_directions/9"}, {"@type", "ContactDirection"}, {"id", 9}, {"type", "email"},
              {"name", "work"}, {"value", "client3@telvoy.test"}}});
    }
    fixture_->makeBloc();
    // A change in the calls is passed on as reset, so QML reads `dialled` and `transferred` again
    // as well.
    QObject::connect(&fixture_->calls, &ContactBookCalls::changed, this, &ContactBookViewFixture::reset);
    fixture_->bloc->load();
    Q_EMIT reset();
}

void ContactBookViewFixture::startEmpty()
{
    fixture_.reset();
    fixture_ = std::make_unique<ContactBookBlocFixture>();
    fixture_->makeBloc();
    fixture_->bloc->load();
    Q_EMIT reset();
}

void ContactBookViewFixture::setCalls(int count, bool activeCallInProgress)
{
    fixture_->setCalls(count, activeCallInProgress);
}

int ContactBookViewFixture::clientRequests() const { return fixture_->miniCrm.countCalls("GET /contacts?"); }

QString ContactBookViewFixture::lastClientSearch() const
{
    const auto& calls = fixture_->miniCrm.calls();
    // Searches from the newest request back. rfind() with position 0 matches only a prefix, and
    // the rest is read as a query: "search=Ann%20Lee&page=1" gives "Ann Lee".
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->rfind("GET /contacts?", 0) == 0) {
            const QUrlQuery query(QString::fromStdString(it->substr(std::string("GET /contacts?").size())));
            return query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        }
    }
    return {};
}

int ContactBookViewFixture::staffRequests() const { return int(fixture_->fake.rpcCalls("getProjectStaffList").size()); }

void ContactBookViewFixture::delayNextPage(int ms) { fixture_->miniCrm.delayNextList(std::chrono::milliseconds(ms)); }

void ContactBookViewFixture::advance(int ms) { testClock().advance(Millis{ms}); }

QString ContactBookViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_contact_book_view_fixture.cpp"
