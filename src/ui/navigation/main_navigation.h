#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

// Where the screens of the main window go: the call screen, the contact pages
// and the contact form, the "Select contact" picker, an SMS chat, visitor
// insight and the dialog transfer sheet. A screen asks by a verb; the main
// page acts on the signal of that verb and pushes what it names, on the one
// stack, in one place. A screen of any feature reaches the others this way
// without naming them.
//
// `opener` is the asking screen's ContactFormOpener (null for none): a client
// saved in the form tells it. `onClosed(result)` runs once when the form or
// the picker is gone: true after a save, null when the agent left otherwise
// (a form over a sheet gets a second argument, whether the save pops that
// sheet too).
//
// The main page answers each request that opens a page or a sheet with what
// it opened (`opened`), which the verb returns: null when nothing opened (no
// stack yet, a client the contact book must read first).
class MainNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    // The opener of the forms the call screen opens: a client saved there
    // names the call (null: none).
    Q_PROPERTY(QObject* callFormOpener READ callFormOpener CONSTANT)
public:
    explicit MainNavigation(QObject* callFormOpener = nullptr, QObject* parent = nullptr);

    QObject* callFormOpener() const { return callFormOpener_; }

    // The call screen of a call just placed, over the page that placed it.
    Q_INVOKABLE void openCallView(const QString& number);
    // A call to the number from a chat, then its call screen.
    Q_INVOKABLE void call(const QString& number);
    Q_INVOKABLE QObject* openCreateContactPage(const QString& clientId, const QString& name, const QString& number,
                                               QObject* opener, bool closesSheetBelow = true,
                                               const QJSValue& onClosed = QJSValue());
    // The form for a client made from nothing.
    Q_INVOKABLE QObject* openNewClientPage(QObject* opener, const QJSValue& onClosed = QJSValue());
    // `number` may be null: the form then shows the client's own numbers.
    Q_INVOKABLE QObject* openEditContactPage(const QString& clientId, const QVariant& number, QObject* opener,
                                             const QJSValue& onClosed = QJSValue());
    // The picker of the client the number is added to, then that client's form.
    Q_INVOKABLE QObject* openAddToExistingContact(const QString& number, QObject* opener,
                                                  const QJSValue& onClosed = QJSValue());
    Q_INVOKABLE QObject* openAddToClientPage(const QString& clientId, const QString& number, QObject* opener,
                                             const QJSValue& onClosed = QJSValue());
    // `closePicker()` runs when a number chosen on the page ends the sheet
    // the page was opened from.
    Q_INVOKABLE QObject* openEmployeePage(const QString& staffId, bool isSelf, bool isTransferCall, bool isNewCall,
                                          const QJSValue& closePicker = QJSValue());
    Q_INVOKABLE QObject* openClientPage(const QVariant& clientId, bool crmIntegrationExists);
    // The picker of the contact form closes without a result (a page under
    // it went away).
    Q_INVOKABLE void closePickers();
    // The manager's SMS dialog with the number, a choice among several, or
    // a new one.
    Q_INVOKABLE void openSms(const QString& googleClientId, const QString& number);
    // Visitor insight of a web visitor; the CRM ids fill its panel.
    Q_INVOKABLE QObject* openVistrelInfo(const QString& clientId, const QString& number,
                                         const QString& contactId = QString(), const QString& leadId = QString(),
                                         const QString& externalId = QString());
    // The sheet that hands a dialog to a colleague: `done({toManagerId,
    // message})` with the choice, `done(null)` without one.
    Q_INVOKABLE void transfer(const QString& number, const QString& dialogId, const QString& managerId,
                              const QJSValue& done);

    // The main page's answer to the request it is acting on.
    Q_INVOKABLE void opened(QObject* item);

signals:
    void callViewRequested(const QString& number);
    void callRequested(const QString& number);
    // `newClient`: a client made from nothing (one empty phone, nothing to
    // save yet).
    void createContactRequested(const QString& clientId, const QString& name, const QString& number, bool newClient,
                                bool closesSheetBelow, QObject* opener, const QJSValue& onClosed);
    void editContactRequested(const QString& clientId, const QVariant& number, QObject* opener,
                              const QJSValue& onClosed);
    void addToClientRequested(const QString& clientId, const QString& number, QObject* opener,
                              const QJSValue& onClosed);
    void addToExistingRequested(const QString& number, QObject* opener, const QJSValue& onClosed);
    void employeePageRequested(const QString& staffId, bool isSelf, bool isTransferCall, bool isNewCall,
                               const QJSValue& closePicker);
    void clientPageRequested(const QVariant& clientId, bool crmIntegrationExists);
    void closePickersRequested();
    void smsRequested(const QString& googleClientId, const QString& number);
    void vistrelInfoRequested(const QString& clientId, const QString& number, const QString& contactId,
                              const QString& leadId, const QString& externalId);
    void transferRequested(const QString& number, const QString& dialogId, const QString& managerId,
                           const QJSValue& done);

private:
    // Emits one request and returns the page the main page answered with.
    template <typename Emit>
    QObject* request(Emit emitRequest);

    QPointer<QObject> callFormOpener_;
    QPointer<QObject> answer_;
};

} // namespace tvy::ui
