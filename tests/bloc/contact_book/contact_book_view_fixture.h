#pragma once

// The contact book's platform for the views' tests: QML makes a
// ContactBookViewFixture, hands its `bloc` and `calls` to the views and scripts
// the platform and the call engine.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/contact_book/contact_book_bloc.h")
Q_MOC_INCLUDE("bloc/contact_book/contact_book_calls.h")

namespace tvy {
class ContactBookBloc;
class ContactBookCalls;
namespace test {
class ContactBookBlocFixture;
} // namespace test
} // namespace tvy

class ContactBookViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::ContactBookBloc* bloc READ bloc NOTIFY reset)
    Q_PROPERTY(tvy::ContactBookCalls* calls READ calls NOTIFY reset)
    // What reached the call engine: "number|clientId" per call, numbers per transfer.
    Q_PROPERTY(QStringList dialled READ dialled NOTIFY reset)
    Q_PROPERTY(QStringList transferred READ transferred NOTIFY reset)
public:
    explicit ContactBookViewFixture(QObject* parent = nullptr);
    ~ContactBookViewFixture() override;

    tvy::ContactBookBloc* bloc() const;
    tvy::ContactBookCalls* calls() const;
    QStringList dialled() const;
    QStringList transferred() const;

    // A fresh platform and controller: `employees` generated colleagues after
    // the five of the small staff (0: only those), `clients` clients, and
    // the first load queued.
    Q_INVOKABLE void start(int employees, int clients, bool withDepartments = true);
    // Empty staff, departments and clients.
    Q_INVOKABLE void startEmpty();
    Q_INVOKABLE void setCalls(int count, bool activeCallInProgress);
    // Requests for clients pages so far, and the search text of the last one.
    Q_INVOKABLE int clientRequests() const;
    Q_INVOKABLE QString lastClientSearch() const;
    Q_INVOKABLE int staffRequests() const;
    Q_INVOKABLE void advance(int ms);
    // The next clients page is answered after `ms` of real time.
    Q_INVOKABLE void delayNextPage(int ms);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();

private:
    std::unique_ptr<tvy::test::ContactBookBlocFixture> fixture_;
};
