// Runs the Qt Quick tests of the CRM panel: the design system and the panel's
// module installed, and CrmPanel, a test fixture that gives the panel real
// controllers over the fake platform.
#include "../bloc/log_capture.h"
#include "crm_panel_fixture.h"

#include "services/helpers/uri_helper.h"
#include "ui/setup/ui_setup.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QVariantMap>
#include <QtQuickTest/quicktest.h>

namespace {

using json = nlohmann::ordered_json;

json toJson(const QVariantMap& map) { return json::parse(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson().toStdString()); }

class CrmPanel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* factory READ factory NOTIFY reset)
    Q_PROPERTY(QStringList openedLinks READ openedLinks NOTIFY linksOpened)
public:
    CrmPanel()
    {
        tvy::UriHelper::setOpener([this](const QUrl& url) {
            opened_ << url.toString();
            emit linksOpened();
            return true;
        });
    }
    ~CrmPanel() override { tvy::UriHelper::setOpener({}); }

    QObject* factory() const { return fixture_ ? &fixture_->factory : nullptr; }
    QStringList openedLinks() const { return opened_; }

    // A fresh platform and agent, with or without a CRM integration.
    Q_INVOKABLE void start(bool crmIntegration)
    {
        fixture_.reset();
        logs_.reset();
        fixture_ = std::make_unique<tvy::test::CrmPanelFixture>(crmIntegration);
        logs_ = std::make_unique<tvy::test::LogCapture>();
        opened_.clear();
        emit reset();
    }
    // A mini-CRM contact with one phone; `extra` adds or replaces record keys.
    Q_INVOKABLE void addClient(int id, const QString& fullName, const QString& phone, const QVariantMap& extra = {})
    {
        json record = tvy::test::FakeMiniCrm::client(id, tvy::test::CrmFixture::kProjectId, fullName.toStdString(),
                                                     phone.toStdString());
        const json changes = toJson(extra);
        for (const auto& [key, value] : changes.items())
            record[key] = value;
        fixture_->crm.miniCrm.addClient(tvy::test::CrmFixture::kProjectId, record);
    }
    Q_INVOKABLE void renameClient(int id, const QString& fullName)
    {
        for (json& record : fixture_->crm.miniCrm.project(tvy::test::CrmFixture::kProjectId)->clients)
            if (record["id"] == id)
                record["fullName"] = fullName.toStdString();
    }
    Q_INVOKABLE void addCrmCaller(const QString& number, const QVariantMap& result)
    {
        fixture_->crm.addCrmCaller(number.toStdString(), toJson(result));
    }
    Q_INVOKABLE void failNextWith(const QString& message) { fixture_->crm.miniCrm.failNextWith(message.toStdString()); }
    Q_INVOKABLE void pushCrmData(const QString& caller, const QVariantMap& data)
    {
        fixture_->pushCrmData(caller.toStdString(), toJson(data));
    }
    Q_INVOKABLE void contactsSynced() { fixture_->contactsSynced(); }
    Q_INVOKABLE int lookups() const { return fixture_->lookups(); }
    // Lookups of a panel that failed (each logs its failure at level e).
    Q_INVOKABLE int failedLookups() const
    {
        int n = 0;
        for (const auto& line : logs_->containing("_requestVistrelInfoCRMEvent"))
            n += line.find("[E]") != std::string::npos;
        return n;
    }
    // Caller data as the call engine hands it to the panel.
    Q_INVOKABLE QVariant callData(const QVariantMap& data) const
    {
        return QVariant::fromValue(tvy::CRMCallData::fromJson(toJson(data)));
    }
    Q_INVOKABLE QString screenshotPath(const QString& name) const
    {
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
    }

signals:
    void reset();
    void linksOpened();

private:
    std::unique_ptr<tvy::test::CrmPanelFixture> fixture_;
    std::unique_ptr<tvy::test::LogCapture> logs_;
    QStringList opened_;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        tvy::ui::installUi(*engine);
        tvy::registerVistrelInfoCrmTypes();
        qmlRegisterType<CrmPanel>("Telvoy.Test", 1, 0, "CrmPanel");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(vistrel_info_crm_view_tests, Setup)

#include "qml_test_main.moc"
