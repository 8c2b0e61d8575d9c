#pragma once

// The visitor panel's platform for the views' tests: QML makes a
// VisitorPanelViewFixture, hands its `factory` to the panels and pages it shows
// and scripts the analytics service, the real-time channel and the connection.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/vistrel_info_tvy/vistrel_info_tvy_bloc_factory.h")

namespace tvy {
class VistrelInfoTVYBlocFactory;
namespace test {
struct VisitorPanelFixture;
}
} // namespace tvy

class VisitorPanelViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::VistrelInfoTVYBlocFactory* factory READ factory NOTIFY reset)
    Q_PROPERTY(QStringList openedLinks READ openedLinks NOTIFY linksOpened)
public:
    explicit VisitorPanelViewFixture(QObject* parent = nullptr);
    ~VisitorPanelViewFixture() override;

    tvy::VistrelInfoTVYBlocFactory* factory() const;
    QStringList openedLinks() const { return opened_; }

    // A fresh platform and agent with the default visitor-insight settings.
    Q_INVOKABLE void start();
    // The three blocks of the panel as the settings choose them.
    Q_INVOKABLE void setSections(bool general, bool topPages, bool allSessions);
    // The insight the service answers for `clientId` ("minutesAgo" for
    // times); `pages` top pages and `sessions` sessions are made up.
    Q_INVOKABLE void setInsight(const QString& clientId, int pages = 3, int sessions = 2, bool firstIsCall = false);
    // The next answer: an "error" member with this code and message.
    Q_INVOKABLE void answerNextWithError(int code, const QString& message);
    // The next request is answered with the insight of `clientId` after
    // `ms` (real time).
    Q_INVOKABLE void delayNext(const QString& clientId, int ms);
    // A "live" event for the client id, in the nested (text.data.clientId)
    // or the flat ("text" holds the id) shape.
    Q_INVOKABLE void live(const QString& clientId, bool flat = false);
    Q_INVOKABLE void internetBack();
    Q_INVOKABLE int requests() const;
    // A CRM caller for the page's CRM panel.
    Q_INVOKABLE void addClient(int id, const QString& fullName, const QString& phone);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();
    void linksOpened();

private:
    std::unique_ptr<tvy::test::VisitorPanelFixture> fixture_;
    QStringList opened_;
};
