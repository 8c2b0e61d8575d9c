#pragma once

// What the application knows about the other party of a number, one record
// per number for the whole run, so that every view shows the same name for
// the same caller. Numbers are keyed by a normalised form: the international
// and national form of one phone number reach one record, and a SIP address
// reaches the record of its SIP name.

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tvy {

struct TelephonyData {
    QString clientId;
    QString from;
    QString to;
    QString name;
    std::optional<QString> organizations;
    std::optional<std::int64_t> contactId;

    static TelephonyData dummy(const QString& name = {}) { return TelephonyData{{}, {}, {}, name, {}, {}}; }

    // The stored name when it names someone: not empty and not the number.
    std::optional<std::string> nameFor(const std::string& number) const
    {
        if (name.isEmpty() || name == QString::fromStdString(number))
            return std::nullopt;
        return name.toStdString();
    }
    std::optional<std::string> clientIdOrNone() const
    {
        return clientId.isEmpty() ? std::nullopt : std::optional(clientId.toStdString());
    }

    // Replaces the fields given; a field not given keeps its value.
    struct Changes {
        std::optional<QString> clientId, from, to, name, organizations;
        std::optional<std::int64_t> contactId;
    };
    TelephonyData copyWith(const Changes& c) const;

    bool operator==(const TelephonyData&) const = default;
};

// The least the store needs of the contact book: the name of an employee by
// SIP name or by extension. Either may throw; none before the book loaded.
class EmployeeDirectory {
public:
    virtual ~EmployeeDirectory() = default;
    virtual std::optional<QString> employeeNameBySipName(const QString& sipName) = 0;
    virtual std::optional<QString> employeeNameByExtension(const QString& extension) = 0;
};

class TelephonyDataStoreRepository {
public:
    explicit TelephonyDataStoreRepository(EmployeeDirectory* employees = nullptr) : employees_(employees) {}

    // Never fails: an unknown number gives a fresh record named by it.
    TelephonyData getTelephonyData(const std::optional<QString>& number) const;
    // Never fails; a number without a key (6 to 8 digits) is not stored.
    void setTelephonyData(const QString& number, const TelephonyData& data);
    // Forgets what is stored for the number (under the key getTelephonyData
    // reads); other numbers keep theirs. Never fails.
    void remove(const QString& number);
    void clear();

    std::size_t size() const { return store_.size(); }

    // The key of a number that is not a name; throws for 6 to 8 digits.
    static QString keyOf(const QString& cleaned);
    // A number that contains a name letter and does not begin with a Latin one.
    static bool isName(const QString& number);
    // The number itself when it begins with a Latin letter, else its digits.
    static QString cleaned(const QString& number);

private:
    EmployeeDirectory* employees_;
    std::map<QString, TelephonyData> store_;
};

} // namespace tvy
