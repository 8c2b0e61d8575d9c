#pragma once

// The CRM panel's platform for the views' tests: QML makes a
// CrmPanelViewFixture, hands its `factory` to the panels it shows and scripts
// the platform's answers.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h")

namespace tvy {
class VistrelInfoCRMBlocFactory;
namespace test {
struct CrmPanelFixture;
class CapturedLog;
} // namespace test
} // namespace tvy

class CrmPanelViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::VistrelInfoCRMBlocFactory* factory READ factory NOTIFY reset)
    // The links handed to the system, in order.
    Q_PROPERTY(QStringList openedLinks READ openedLinks NOTIFY linksOpened)
public:
    explicit CrmPanelViewFixture(QObject* parent = nullptr);
    ~CrmPanelViewFixture() override;

    tvy::VistrelInfoCRMBlocFactory* factory() const;
    QStringList openedLinks() const { return opened_; }

    // A fresh platform and agent, with or without a CRM integration.
    Q_INVOKABLE void start(bool crmIntegration);
    // A mini-CRM contact with one phone; `extra` adds or replaces record keys.
    Q_INVOKABLE void addClient(int id, const QString& fullName, const QString& phone, const QVariantMap& extra = {});
    Q_INVOKABLE void renameClient(int id, const QString& fullName);
    // A caller the CRM integration knows, with the integration's answer.
    Q_INVOKABLE void addCrmCaller(const QString& number, const QVariantMap& result);
    // The next mini-CRM answer is {"message": text}.
    Q_INVOKABLE void failNextWith(const QString& message);
    // Real-time events of the notifications channel.
    Q_INVOKABLE void pushCrmData(const QString& caller, const QVariantMap& data);
    Q_INVOKABLE void contactsSynced();
    // Lookups that reached the platform.
    Q_INVOKABLE int lookups() const;
    // Lookups of a panel that failed (each logs its failure at level e).
    Q_INVOKABLE int failedLookups() const;
    // Caller data as the call engine hands it to the panel.
    Q_INVOKABLE QVariant callData(const QVariantMap& data) const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();
    void linksOpened();

private:
    std::unique_ptr<tvy::test::CrmPanelFixture> fixture_;
    std::unique_ptr<tvy::test::CapturedLog> logs_;
    QStringList opened_;
};
