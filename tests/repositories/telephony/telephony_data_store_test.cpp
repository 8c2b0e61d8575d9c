#include "repositories/telephony/telephony_data_store_repository.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tvy {
namespace {

class FakeEmployees : public EmployeeDirectory {
public:
    std::map<QString, QString> bySip, byExtension;
    bool fail = false;
    std::optional<QString> employeeNameBySipName(const QString& s) override
    {
        if (fail) throw std::runtime_error("book not loaded");
        auto it = bySip.find(s);
        return it == bySip.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<QString> employeeNameByExtension(const QString& e) override
    {
        if (fail) throw std::runtime_error("book not loaded");
        auto it = byExtension.find(e);
        return it == byExtension.end() ? std::nullopt : std::optional(it->second);
    }
};

TelephonyData named(const QString& name, const QString& clientId = {}, std::optional<std::int64_t> contact = {},
                    std::optional<QString> orgs = {})
{
    return TelephonyData{clientId, {}, {}, name, orgs, contact};
}

TEST(TelephonyDataStore, Keys)
{
    struct Case {
        const char* number;
        const char* key; // nullptr: no key
    } cases[] = {
        {"+7 (912) 345-67-89", "123456789"},
        {"8 912 345 67 89", "123456789"},
        {"sip:alice@pbx.example", "alice"},
        {"alice", "alice"},
        {"sip:bob@host;transport=ws", "bob"},
        {"101", "101"},
        {"+1234", "+1234"},
        {"1234567", nullptr},
        {"12345678", nullptr},
        {"*123*456", "123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const QString cleaned = TelephonyDataStoreRepository::cleaned(QString::fromUtf8(c.number));
        if (!c.key)
            EXPECT_THROW(TelephonyDataStoreRepository::keyOf(cleaned), std::out_of_range);
        else
            EXPECT_EQ(TelephonyDataStoreRepository::keyOf(cleaned), QString::fromUtf8(c.key));
    }
    EXPECT_TRUE(TelephonyDataStoreRepository::isName(QString::fromUtf8("Иван Петров")));
    EXPECT_FALSE(TelephonyDataStoreRepository::isName("alice"));
    EXPECT_FALSE(TelephonyDataStoreRepository::isName("+79123456789"));
}

TEST(TelephonyDataStore, ReadAndStoreByKey)
{
    TelephonyDataStoreRepository store;
    // Unknown: fresh records, nothing stored.
    EXPECT_EQ(store.getTelephonyData(std::nullopt), TelephonyData::dummy());
    EXPECT_EQ(store.getTelephonyData(""), TelephonyData::dummy());
    EXPECT_EQ(store.getTelephonyData("+7 912 345-67-89").name, "+79123456789");
    EXPECT_EQ(store.getTelephonyData("1234567"), TelephonyData::dummy("1234567"));
    EXPECT_EQ(store.size(), 0u);

    // International and national forms share one record.
    store.setTelephonyData("+79123456789", named("Anna", "c1", 7));
    EXPECT_EQ(store.getTelephonyData("89123456789"), named("Anna", "c1", 7));
    // A SIP address and the bare name share one record.
    store.setTelephonyData("sip:alice@pbx.example", named("Alice"));
    EXPECT_EQ(store.getTelephonyData("alice").name, "Alice");
    // A name in Cyrillic is its own key.
    const QString ivan = QString::fromUtf8("Иван");
    store.setTelephonyData(ivan, named(ivan, "c9"));
    EXPECT_EQ(store.getTelephonyData(ivan).clientId, "c9");
    // Seven digits have no key: nothing is stored, the read names it.
    store.setTelephonyData("1234567", named("Nobody"));
    EXPECT_EQ(store.size(), 3u);
    EXPECT_EQ(store.getTelephonyData("1234567").name, "1234567");

    store.clear();
    EXPECT_EQ(store.size(), 0u);
}

TEST(TelephonyDataStore, MergeRules)
{
    TelephonyDataStoreRepository store;
    const QString num = "+79123456789";
    // A number-named record over a contact: keeps name, contact id and
    // organisations, takes the new client id (not an empty one).
    store.setTelephonyData(num, named("Anna", "c1", 7, "Acme"));
    store.setTelephonyData(num, TelephonyData{"c2", "from", "", num, std::nullopt, std::nullopt});
    EXPECT_EQ(store.getTelephonyData(num), (TelephonyData{"c2", "from", "", "Anna", "Acme", 7}));
    store.setTelephonyData(num, TelephonyData{"", "", "to", "89123456789", "NewOrg", std::nullopt});
    EXPECT_EQ(store.getTelephonyData(num), (TelephonyData{"c2", "from", "to", "Anna", "NewOrg", 7}));
    // A named record with a contact id replaces anything.
    store.setTelephonyData(num, named("Boris", "c3", 8));
    EXPECT_EQ(store.getTelephonyData(num), named("Boris", "c3", 8));

    // Without a contact id on the old record, a named record replaces it and
    // a number-named one keeps only the old name and organisations.
    const QString other = "+15550001111";
    store.setTelephonyData(other, named("Carl", "", std::nullopt, "Org"));
    store.setTelephonyData(other, TelephonyData{"c4", "", "", other, std::nullopt, 5});
    EXPECT_EQ(store.getTelephonyData(other), (TelephonyData{"c4", "", "", "Carl", "Org", 5}));
    // Number-named with nothing before: named by the number as given with "+",
    // else by its cleaned form.
    store.setTelephonyData("+44 20 7946 0000", TelephonyData{"", "", "", "+44 20 7946 0000", {}, {}});
    EXPECT_EQ(store.getTelephonyData("02079460000").name, "+44 20 7946 0000");
    store.setTelephonyData("8-800-555-35-35", TelephonyData{"", "", "", "8-800", {}, {}});
    EXPECT_EQ(store.getTelephonyData("88005553535").name, "88005553535");
}

TEST(TelephonyDataStore, EmployeesNameInternalParties)
{
    FakeEmployees book;
    book.byExtension["101"] = "Dana Employee";
    book.bySip["alice"] = "Alice Employee";
    TelephonyDataStoreRepository store(&book);

    store.setTelephonyData("101", named("Whatever"));
    EXPECT_EQ(store.getTelephonyData("101").name, "Dana Employee");
    store.setTelephonyData("sip:alice@pbx.example", named("alice"));
    EXPECT_EQ(store.getTelephonyData("alice").name, "Alice Employee");
    // A contact-named record under the key is kept against the employee name.
    store.setTelephonyData("102", named("Contact", "", 3));
    book.byExtension["102"] = "Employee 102";
    store.setTelephonyData("102", TelephonyData{"c5", "", "", "102", {}, {}});
    EXPECT_EQ(store.getTelephonyData("102"), (TelephonyData{"c5", "", "", "Contact", {}, 3}));
    // A failing lookup keeps the data as given.
    book.fail = true;
    store.setTelephonyData("103", named("Eve"));
    EXPECT_EQ(store.getTelephonyData("103").name, "Eve");
}

} // namespace
} // namespace tvy

namespace tvy {
namespace {

// Removing one client's numbers leaves every other number's name in place,
// whatever form the number is written in.
TEST(TelephonyDataStore, RemoveForgetsOnlyThatNumber)
{
    TelephonyDataStoreRepository store;
    store.setTelephonyData("+380441112233", named("Marta", {}, 17));
    store.setTelephonyData("+380931112244", named("Ihor", {}, 18));
    store.setTelephonyData("alice", named("Alice Web"));

    store.remove("+38 (044) 111-22-33"); // another spelling of the same number
    store.remove("12345678");            // no key: nothing happens
    store.remove("");

    EXPECT_EQ(store.getTelephonyData(QString("+380441112233")).name, "+380441112233");
    EXPECT_FALSE(store.getTelephonyData(QString("+380441112233")).contactId);
    EXPECT_EQ(store.getTelephonyData(QString("+380931112244")).name, "Ihor");
    EXPECT_EQ(store.getTelephonyData(QString("alice")).name, "Alice Web");
    EXPECT_EQ(store.size(), 2u);
}

} // namespace
} // namespace tvy
