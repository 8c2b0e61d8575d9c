#include "crm_panel_view_fixture.h"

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
    return json::parse(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson().toStdString());
}

} // namespace

CrmPanelViewFixture::CrmPanelViewFixture(QObject* parent) : QObject(parent)
{
    tvy::UriHelper::setOpener([this](const QUrl& url) {
        opened_ << url.toString();
        emit linksOpened();
        return true;
    });
}

CrmPanelViewFixture::~CrmPanelViewFixture() { tvy::UriHelper::setOpener({}); }

tvy::VistrelInfoCRMBlocFactory* CrmPanelViewFixture::factory() const { return fixture_ ? &fixture_->factory : nullptr; }

void CrmPanelViewFixture::start(bool crmIntegration)
{
    fixture_.reset();
    logs_.reset();
    fixture_ = std::make_unique<tvy::test::CrmPanelFixture>(crmIntegration);
    logs_ = std::make_unique<tvy::test::CapturedLog>();
    opened_.clear();
    emit reset();
}

void CrmPanelViewFixture::addClient(int id, const QString& fullName, const QString& phone, const QVariantMap& extra)
{
    json record = tvy::test::FakeMiniCrm::client(id, CrmFixture::kProjectId, fullName.toStdString(), phone.toStdString());
    const json changes = toJson(extra);
    for (const auto& [key, value] : changes.items())
        record[key] = value;
    fixture_->crm.miniCrm.addClient(CrmFixture::kProjectId, record);
}

void CrmPanelViewFixture::renameClient(int id, const QString& fullName)
{
    for (json& record : fixture_->crm.miniCrm.project(CrmFixture::kProjectId)->clients)
        if (record["id"] == id)
            record["fullName"] = fullName.toStdString();
}

void CrmPanelViewFixture::addCrmCaller(const QString& number, const QVariantMap& result)
{
    fixture_->crm.addCrmCaller(number.toStdString(), toJson(result));
}

void CrmPanelViewFixture::failNextWith(const QString& message)
{
    fixture_->crm.miniCrm.failNextWith(message.toStdString());
}

void CrmPanelViewFixture::pushCrmData(const QString& caller, const QVariantMap& data)
{
    fixture_->pushCrmData(caller.toStdString(), toJson(data));
}

void CrmPanelViewFixture::contactsSynced() { fixture_->contactsSynced(); }

int CrmPanelViewFixture::lookups() const { return fixture_->lookups(); }

int CrmPanelViewFixture::failedLookups() const
{
    int n = 0;
    for (const auto& line : logs_->containing("_requestVistrelInfoCRMEvent"))
        n += line.find("[E]") != std::string::npos;
    return n;
}

QVariant CrmPanelViewFixture::callData(const QVariantMap& data) const
{
    return QVariant::fromValue(tvy::CRMCallData::fromJson(toJson(data)));
}

QString CrmPanelViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_crm_panel_view_fixture.cpp"
