#pragma once

// The visitors-on-site tab's platform for the views' tests: QML makes a
// VisitorsTabFixture, hands its `screens` to the tab and scripts who is on the
// site.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/clients_on_site/clients_on_site_screens.h")

namespace tvy {
class ClientsOnSiteScreens;
namespace test {
struct ClientsOnSiteFixture;
}
} // namespace tvy

class VisitorsTabFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::ClientsOnSiteScreens* screens READ screens NOTIFY reset)
    // "number clientId" of each call the rows asked for.
    Q_PROPERTY(QStringList dialled READ dialled NOTIFY dialledChanged)
    // The addresses handed to the system's browser.
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)
public:
    explicit VisitorsTabFixture(QObject* parent = nullptr);
    ~VisitorsTabFixture() override;

    tvy::ClientsOnSiteScreens* screens() const { return screens_.get(); }
    QStringList dialled() const { return dialled_; }
    QStringList opened() const { return opened_; }

    Q_INVOKABLE void start();
    // The service's "result": an object of visitors made of [name, number,
    // client id, calldate, current page (optional)] rows in order ("" name: none; null calldate: as
    // sent), or an empty array when `asArray`.
    Q_INVOKABLE void setOnSite(const QVariantList& rows, bool asArray = false);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();
    void dialledChanged();
    void openedChanged();

private:
    std::unique_ptr<tvy::test::ClientsOnSiteFixture> fixture_;
    std::unique_ptr<tvy::ClientsOnSiteScreens> screens_;
    QStringList dialled_;
    QStringList opened_;
};
