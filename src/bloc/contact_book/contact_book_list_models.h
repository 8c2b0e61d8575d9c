#pragma once

// The contact book's three lists as QML sees them. A new list is applied as
// row edits against the rows shown: a page appends rows, a filter removes
// and inserts rows, a changed row is a data change; the list is never reset
// as a whole, so the view keeps its position and delegates.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tvy {

struct Client;
struct Department;
struct Employee;

class SyncedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    struct Row {
        QString key; // unique within the list
        std::vector<QVariant> values; // by role, from Qt::UserRole + 1
        bool operator==(const Row&) const = default;
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Turns the rows shown into `rows` by row edits.
    void sync(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return rows_; }
    // The value of a role of a row (for tests and picker logic).
    Q_INVOKABLE QVariant valueAt(int row, const QString& role) const;

Q_SIGNALS:
    void countChanged();

protected:
    explicit SyncedListModel(QList<QByteArray> roles, QObject* parent = nullptr);
    // What a view is given for a stored value: a list may keep a value as it
    // came and put it in its display form only for the rows a view asks for.
    virtual QVariant displayed(std::size_t column, const QVariant& stored) const
    {
        Q_UNUSED(column);
        return stored;
    }

private:
    QList<QByteArray> roles_;
    std::vector<Row> rows_;
};

// The rows of records of one kind, each made again only when its record
// changed since the pass before: a page appended to 10,000 clients makes
// the 50 rows of its new records, not all 10,050.
template <class Record>
class RowMemo {
public:
    using Row = SyncedListModel::Row;
    using MakeRow = Row (*)(const Record&);

    explicit RowMemo(MakeRow make) : make_(make) {}

    // The row of the record under `key` (the row's key).
    Row rowOf(const QString& key, const Record& record)
    {
        auto [at, fresh] = entries_.try_emplace(key);
        Entry& entry = at->second;
        if (fresh || !(entry.record == record)) {
            entry.record = record;
            entry.row = make_(record);
        }
        entry.pass = pass_;
        return entry.row;
    }
    // Ends a pass: the records it did not ask for are forgotten.
    void endPass()
    {
        std::erase_if(entries_, [this](const auto& kv) { return kv.second.pass != pass_; });
        ++pass_;
    }

private:
    struct Entry {
        Record record;
        Row row;
        std::uint64_t pass = 0;
    };
    MakeRow make_;
    std::unordered_map<QString, Entry> entries_;
    std::uint64_t pass_ = 0;
};

// Roles: staffId, name, initials, extension, email, presence (a
// ContactBookBloc::Presence), presenceTitle, hasPresence, photoUrl,
// isCurrentUser, ketuId.
class EmployeeListModel : public SyncedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its controller")
public:
    explicit EmployeeListModel(QObject* parent = nullptr);
    static QString keyOf(const Employee& employee);
    static Row rowOf(const Employee& employee);
};

// Roles: departmentId, name, initials, extension.
class DepartmentListModel : public SyncedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its controller")
public:
    explicit DepartmentListModel(QObject* parent = nullptr);
    static QString keyOf(const Department& department);
    static Row rowOf(const Department& department);
};

// Roles: clientId, name (display form), initials, mainContact (display form,
// "" without one), hasPhone, hasAnyContact, firstPhone, googleClientId,
// isImportedFromPhone. The name and the main contact are kept as they came
// and formatted when a view first asks for them: the clients load with the
// main window, and formatting a number loads the phone-number library and
// its metadata (about 4 MiB), which a user who never opens the contact book
// does not need.
class ClientListModel : public SyncedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its controller")
public:
    explicit ClientListModel(QObject* parent = nullptr);
    static QString keyOf(const Client& client);
    static Row rowOf(const Client& client);

protected:
    QVariant displayed(std::size_t column, const QVariant& stored) const override;

private:
    mutable QHash<QString, QString> formatted_; // stored text -> display form
};

} // namespace tvy
