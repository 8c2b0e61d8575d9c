#pragma once

// The employee and client pages' world for the views' tests: QML makes a
// ContactPagesFixture, hands its `pages` (and `forms`) to the views and reads
// what reached the call engine, the contact book, the telephony data, the
// link handler and the clipboard.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/contact_page/contact_pages.h")
Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_page_client_action_factory.h")
Q_MOC_INCLUDE("ui/navigation/main_navigation.h")

namespace tvy {
class ContactPages;
class ContactPageClientActionFactory;
namespace ui {
class MainNavigation;
}
} // namespace tvy

class ContactPagesFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::ContactPages* pages READ pages CONSTANT)
    Q_PROPERTY(tvy::ContactPageClientActionFactory* forms READ forms CONSTANT)
    // The main window's navigation the pages ask, as the main window makes it.
    Q_PROPERTY(tvy::ui::MainNavigation* navigation READ navigation CONSTANT)
    // "call:<number>", "client:<name>|<number>", "transfer:<number>",
    // "remove:<id>", "link:<url>", in order.
    Q_PROPERTY(QStringList log READ log NOTIFY logged)
public:
    explicit ContactPagesFixture(QObject* parent = nullptr);
    ~ContactPagesFixture() override;

    tvy::ContactPages* pages() const;
    tvy::ContactPageClientActionFactory* forms() const;
    tvy::ui::MainNavigation* navigation() const;
    QStringList log() const { return log_; }

    Q_INVOKABLE void setCalls(int count);
    Q_INVOKABLE void clearLog();
    // The telephony data's name for a number.
    Q_INVOKABLE QString telephonyName(const QString& number) const;
    Q_INVOKABLE QString clipboardText() const;
    // A client as its page is given it, by the clients of the fixture:
    // "full" (phones, an e-mail, a "javascript:" messenger value, CRM links,
    // an organization), "noPhones" (an e-mail only), "noId" (not stored).
    Q_INVOKABLE QVariant client(const QString& which);
    // Client 17 of the fake mini-CRM gets five phones.
    Q_INVOKABLE void fillPhones();
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void logged();

private:
    struct World;
    std::unique_ptr<World> world_;
    QStringList log_;
    int calls_ = 0;
};
