#pragma once

// What the employee and client pages need of the rest of the program: the
// record a contact book row stands for, the call engine (its call count, a
// call, a client call, a blind transfer), the contact book's removal of a
// client, the contact form's controllers and openers, and the system's link
// handler. The composition root binds the ports; tests bind recorders.
//
// Values that come from the mini-CRM open only as the links they claim to
// be: a messenger value as an http, https, tg or viber link, an e-mail as
// "mailto:" of an address. Anything else (a
// "file:" or "javascript:" value passes the form's validator) opens nothing.
// CRM records open through the design system's chips, as web pages only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "models/contact_book/contact_book.h"
#include "models/crm/client.h"
#include "platform/async/task.h"
#endif

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_form_opener.h")
Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_page_client_action_factory.h")

namespace tvy {

class ContactFormOpener;
class ContactPageClientActionFactory;
class TelephonyDataStoreRepository;

// A colleague as their page shows them: the directions are
// {"type", "label", "value", "formatted"}, main ones first.
struct ContactPageEmployee {
    Q_GADGET
    QML_VALUE_TYPE(contactPageEmployee)
    Q_PROPERTY(QString staffId MEMBER staffId)
    Q_PROPERTY(QString fio MEMBER fio)
    Q_PROPERTY(QString photoUrl MEMBER photoUrl)
    Q_PROPERTY(bool isOffline MEMBER isOffline)
    Q_PROPERTY(QString extension MEMBER extension)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QVariantList directions MEMBER directions)
public:
    QString staffId;
    QString fio;
    QString photoUrl;
    bool isOffline = false;
    QString extension;
    QString email;
    QVariantList directions;
};

// A client as its page shows it. `key` names it in the page's actions; the
// ids, the photo and the main contact are null when the client has none;
// phones, emails and messengers are {"type", "name", "value", "formatted",
// "copyText"}, CRM entities {"kind", "link"}.
struct ContactPageClient {
    Q_GADGET
    QML_VALUE_TYPE(contactPageClient)
    Q_PROPERTY(int key MEMBER key)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QVariant photo MEMBER photo)
    Q_PROPERTY(bool isImportedFromPhone MEMBER isImportedFromPhone)
    Q_PROPERTY(QString organizations MEMBER organizations)
    Q_PROPERTY(QVariantList crmEntities MEMBER crmEntities)
    Q_PROPERTY(QVariant googleClientId MEMBER googleClientId)
    Q_PROPERTY(QVariant leadId MEMBER leadId)
    Q_PROPERTY(QVariant externalId MEMBER externalId)
    Q_PROPERTY(bool hasPhones MEMBER hasPhones)
    Q_PROPERTY(QVariant mainContact MEMBER mainContact)
    Q_PROPERTY(QVariantList phones MEMBER phones)
    Q_PROPERTY(QVariantList emails MEMBER emails)
    Q_PROPERTY(QVariantList messengers MEMBER messengers)
public:
    int key = 0;
    QVariant id;
    QString fullName;
    QVariant photo;
    bool isImportedFromPhone = false;
    QString organizations;
    QVariantList crmEntities;
    QVariant googleClientId;
    QVariant leadId;
    QVariant externalId;
    bool hasPhones = false;
    QVariant mainContact;
    QVariantList phones;
    QVariantList emails;
    QVariantList messengers;
};

class ContactPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    Q_PROPERTY(int callCount READ callCount NOTIFY changed)
    Q_PROPERTY(tvy::ContactPageClientActionFactory* forms READ forms CONSTANT)
    // What the pages hand the contact form as its opener.
    Q_PROPERTY(tvy::ContactFormOpener* engineOpener READ engineOpener CONSTANT)
    Q_PROPERTY(tvy::ContactFormOpener* contactBookOpener READ contactBookOpener CONSTANT)
public:
    // A call is refused from this many calls on; a transfer never is.
    static constexpr int kMaxCalls = 5;
    // ClientContactType and EmployeeContactType, in their orders.
    enum class DirectionType { Phone, Email, Messenger, Unknown };
    Q_ENUM(DirectionType)
    enum class EmployeeDirectionType { Sip, OuterSip, EmployeePhone, EmployeeUnknown };
    Q_ENUM(EmployeeDirectionType)

    struct Port {
        std::function<int()> callCount;
        // An outgoing call to the number, without a client id.
        std::function<void(const std::string&)> call;
        std::function<void(const Client&, const std::string&)> callClient;
        std::function<void(const std::string&)> blindTransfer;
        // The contact book drops the client, deletes it and reloads.
        std::function<void(std::int64_t)> removeClient;
        std::function<std::optional<Employee>(const std::string&)> employee;
        std::function<std::optional<Client>(std::int64_t)> client;
        // The client as the mini-CRM holds it now (none when it is not
        // there); fails with the backend's error.
        std::function<Task<std::optional<Client>>(std::int64_t)> fetchClient;
        TelephonyDataStoreRepository* telephony = nullptr;
        ContactPageClientActionFactory* forms = nullptr;
        ContactFormOpener* engineOpener = nullptr;
        ContactFormOpener* contactBookOpener = nullptr;
    };

    explicit ContactPages(Port port, QObject* parent = nullptr);
    ~ContactPages() override;

    int callCount() const;
    ContactPageClientActionFactory* forms() const { return port_.forms; }
    ContactFormOpener* engineOpener() const { return port_.engineOpener; }
    ContactFormOpener* contactBookOpener() const { return port_.contactBookOpener; }

    // The employee as the page shows it (a ContactPageEmployee); undefined
    // when the book does not hold it.
    Q_INVOKABLE QVariant employee(const QString& staffId) const;
    // The client as its page shows it (a ContactPageClient); undefined when
    // unknown. The page's actions then name the client by its `key`.
    Q_INVOKABLE QVariant client(const QVariant& clientId);
    // Asks the mini-CRM for the client, wherever the contact book's pages
    // stand: `clientFetched` answers with the client as `client` gives it,
    // or undefined when there is none or the read failed.
    Q_INVOKABLE void fetchClient(const QVariant& clientId);
    // A client the page was handed as a record (the call card's).
    ContactPageClient show(const Client& client);
    static ContactPageClient clientView(const Client& client);

    // False (nothing dialled) at kMaxCalls calls or more; the number as the
    // engine dials it: a SIP name unchanged, else cleared.
    Q_INVOKABLE bool call(const QString& number);
    // Calls the shown client on the number ("" for its first phone).
    Q_INVOKABLE bool callClient(int key, const QString& number);
    Q_INVOKABLE void transfer(const QString& number);
    // The contact book removes the client; the telephony data forgets only
    // that client's numbers, so calls in progress keep their names.
    Q_INVOKABLE void removeClient(int key);
    Q_INVOKABLE void release(int key);

    // What a long press copies: a phone's digits (a leading "+" kept), any
    // other value as it is.
    Q_INVOKABLE QString copyValue(tvy::ContactPages::DirectionType type, const QString& value) const;
    Q_INVOKABLE QString dialTarget(const QString& number) const;
    // False when the value is not a link of its kind or the system could not
    // open it: the page shows "Could not launch " with the value.
    Q_INVOKABLE bool openMessenger(const QString& value) const;
    Q_INVOKABLE bool openEmail(const QString& address) const;

    static std::optional<QUrl> messengerUrl(const QString& value);
    static std::optional<QUrl> emailUrl(const QString& address);
    // The system's link handler; tests replace it (none: the default).
    static void setLinkHandler(std::function<bool(const QUrl&)> handler);

    void notifyChanged() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    void clientFetched(const QVariant& clientId, const QVariant& client);

private:
    const Client* shown(int key) const;

    Port port_;
    std::map<int, Client> shown_;
    int nextKey_ = 1;
};

} // namespace tvy
