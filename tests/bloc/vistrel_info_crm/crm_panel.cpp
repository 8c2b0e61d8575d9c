/*
 * Puts the CRM panel's tests over a fake mini-CRM: start builds a fresh fixture and log, and the
 * other methods then change the fake's clients, push data or count what the panel asked. They work
 * on the fixture of the last start, and factory gives null before the first one. Links that the
 * panel opens are recorded instead of reaching the system.
 */
#include "crm_panel.h"

#include "crm_panel_fixture.h"

#include "base/helpers/uri_helper.h"
#include "support/captured_log.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using json = nlohmann::ordered_json;
using tvy::test::CrmFixture;

json toJson(const QVariantMap& map)
{
    // Qt and nlohmann share no JSON type, so the map crosses over as text, printed by one and
    // parsed by the other.
    return json::parse(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson().toStdString());
}

} // namespace

CrmPanel::CrmPanel(QObject* parent) : QObject(parent)
{
    // The opener outlives this call and captures this, which is why the destructor puts an empty
    // one in its place.
    tvy::UriHelper::setOpener([this](const QUrl& url) {
        opened_ << url.toString();
        emit linksOpened();
        return true;
    });
}

CrmPanel::~CrmPanel() { tvy::UriHelper::setOpener({}); }

tvy::VistrelInfoCRMBlocFactory* CrmPanel::factory() const { return fixture_ ? &fixture_->factory : nullptr; }

void CrmPanel::start(bool crmIntegration)
{
    fixture_.reset();
    logs_.reset();
    fixture_ = std::make_unique<tvy::test::CrmPanelFixture>(crmIntegration);
    logs_ = std::make_unique<tvy::test::CapturedLog>();
    opened_.clear();
    // Emitted last, so that whoever hears it finds the new factory and an empty list of links.
    emit reset();
}

void CrmPanel::addClient(int id, const QString& fullName, const QString& phone, const QVariantMap& extra)
{
    json record = tvy::test::FakeMiniCrm::client(id, CrmFixture::kProjectId, fullName.toStdString(), phone.toStdString());
    const json changes = toJson(extra);
    // Keys in extra replace the record's own, or are added if it has none.
    for (const auto& [key, value] : changes.items())
        record[key] = value;
    fixture_->crm.miniCrm.addClient(CrmFixture::kProjectId, record);
}

void CrmPanel::renameClient(int id, const QString& fullName)
{
    for (json& record : fixture_->crm.miniCrm.project(CrmFixture::kProjectId)->clients)
        if (record["id"] == id)
            record["fullName"] = fullName.toStdString();
}

void CrmPanel::addCrmCaller(const QString& number, const QVariantMap& result)
{
    fixture_->crm.addCrmCaller(number.toStdString(), toJson(result));
}

void CrmPanel::failNextWith(const QString& message) { fixture_->crm.miniCrm.failNextWith(message.toStdString()); }

void CrmPanel::pushCrmData(const QString& caller, const QVariantMap& data)
{
    fixture_->pushCrmData(caller.toStdString(), toJson(data));
}

void CrmPanel::contactsSynced() { fixture_->contactsSynced(); }

int CrmPanel::lookups() const { return fixture_->lookups(); }

int CrmPanel::failedLookups() const
{
    int n = 0;
    // The event's name alone is not enough: a line adds 1 only if it also carries the error tag
    // [E].
    for (const auto& line : logs_->containing("_requestVistrelInfoCRMEvent"))
        n += line.find("[E]") != std::string::npos;
    return n;
}

QVariant CrmPanel::callData(const QVariantMap& data) const
{
    return QVariant::fromValue(tvy::CRMCallData::fromJson(toJson(data)));
}

QString CrmPanel::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_crm_panel.cpp"
