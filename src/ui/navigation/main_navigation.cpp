/*
 * Turns each verb into a signal and, for the verbs that open a page or a sheet, returns what a
 * slot reported through opened() while that signal was being emitted. request() does the pairing:
 * it empties answer_, runs the emitting lambda and reads what arrived. The slot must therefore run
 * directly within the emit; an answer from a queued slot would come after the verb has returned.
 * Verbs with no page to return emit their signal and skip request().
 */
#include "ui/navigation/main_navigation.h"

#include <utility>

namespace tvy::ui {

// The opener is not owned: the QPointer makes callFormOpener() read null once that object is
// destroyed.
MainNavigation::MainNavigation(QObject* callFormOpener, QObject* parent)
    : QObject(parent), callFormOpener_(callFormOpener)
{
}

template <typename Emit>
QObject* MainNavigation::request(Emit emitRequest)
{
    // A page opened while the main page acts may ask for another one before
    // the first answer is read: each request keeps its own.
    QPointer<QObject> outer = std::exchange(answer_, nullptr);
    // The slots run inside this call, so opened() has to be called before it ends to count for
    // this request.
    emitRequest();
    // Takes this answer and puts the outer one back. If request A was already answered with P and
    // its slot then starts B, answered with Q, B returns Q and answer_ holds P again for A.
    return std::exchange(answer_, outer).data();
}

// The last call within a request wins.
void MainNavigation::opened(QObject* item) { answer_ = item; }

void MainNavigation::openCallView(const QString& number) { emit callViewRequested(number); }

void MainNavigation::call(const QString& number) { emit callRequested(number); }

QObject* MainNavigation::openCreateContactPage(const QString& clientId, const QString& name, const QString& number,
                                               QObject* opener, bool closesSheetBelow, const QJSValue& onClosed)
{
    // Capturing by reference is sound because request() runs the lambda before it returns.
    return request([&] { emit createContactRequested(clientId, name, number, false, closesSheetBelow, opener, onClosed); });
}

QObject* MainNavigation::openNewClientPage(QObject* opener, const QJSValue& onClosed)
{
    return request([&] { emit createContactRequested(QString(), QString(), QString(), true, true, opener, onClosed); });
}

QObject* MainNavigation::openEditContactPage(const QString& clientId, const QVariant& number, QObject* opener,
                                             const QJSValue& onClosed)
{
    return request([&] { emit editContactRequested(clientId, number, opener, onClosed); });
}

QObject* MainNavigation::openAddToExistingContact(const QString& number, QObject* opener, const QJSValue& onClosed)
{
    return request([&] { emit addToExistingRequested(number, opener, onClosed); });
}

QObject* MainNavigation::openAddToClientPage(const QString& clientId, const QString& number, QObject* opener,
                                             const QJSValue& onClosed)
{
    return request([&] { emit addToClientRequested(clientId, number, opener, onClosed); });
}

QObject* MainNavigation::openEmployeePage(const QString& staffId, bool isSelf, bool isTransferCall, bool isNewCall,
                                          const QJSValue& closePicker)
{
    return request([&] { emit employeePageRequested(staffId, isSelf, isTransferCall, isNewCall, closePicker); });
}

QObject* MainNavigation::openClientPage(const QVariant& clientId, bool crmIntegrationExists)
{
    return request([&] { emit clientPageRequested(clientId, crmIntegrationExists); });
}

void MainNavigation::closePickers() { emit closePickersRequested(); }

void MainNavigation::openSms(const QString& googleClientId, const QString& number)
{
    emit smsRequested(googleClientId, number);
}

QObject* MainNavigation::openVistrelInfo(const QString& clientId, const QString& number, const QString& contactId,
                                         const QString& leadId, const QString& externalId)
{
    return request([&] { emit vistrelInfoRequested(clientId, number, contactId, leadId, externalId); });
}

void MainNavigation::transfer(const QString& number, const QString& dialogId, const QString& managerId,
                              const QJSValue& done)
{
    emit transferRequested(number, dialogId, managerId, done);
}

} // namespace tvy::ui

#include "moc_main_navigation.cpp"
