// The contact book's records and what the screens ask of them: strict
// reading, presence titles, the staff filter and the two lookups.
#include "models/contact_book/contact_book.h"

#include "base/api_exception.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;

// Builds a full employee record in which ext also forms both directions: "204" gives the SIP name
// "sip-204" and the phone "+38044204". The status argument is the presence; the boolean "status"
// member is a separate field.
json employeeJson(const std::string& id, const std::string& fio, const std::string& ext, const json& status,
                  std::vector<std::string> departments, const std::string& email = "x@telvoy.test")
{
    json e = {{"staffId", id},
              {"status", true},
              {"fio", fio},
              {"email", email},
              {"extensionNumber", ext},
              {"directions",
               {{"main", json::array({{{"type", "sip"}, {"direction", "sip-" + ext}}})},
                {"additional", json::array({{{"type", "phone"}, {"direction", "+38044" + ext}}})}}},
              {"departments", departments}};
    // A null presence leaves statusData out altogether, which gives an employee without presence
    // data.
    if (!status.is_null())
        e["statusData"] = {{"type", status}};
    return e;
}

// The tests below rely on these details: ids run from 1 to 6 in list order, 3 and 5 have no
// department, and 6 belongs to department "3", which the book does not list. The 0 passed as the
// current user matches none of them.
ContactBook staffBook()
{
    std::vector<Employee> staff;
    staff.push_back(Employee::fromJson(employeeJson("1", "Anna Koval", "101", "online", {"1"}, "anna@telvoy.test"), 0));
    staff.push_back(Employee::fromJson(employeeJson("2", "Bohdan Ray", "102", "offline", {"2"}), 0));
    staff.push_back(Employee::fromJson(employeeJson("3", "Carl Stone", "203", nullptr, {}, "MAIL@Telvoy.test"), 0));
    staff.push_back(Employee::fromJson(employeeJson("4", "Dina Lee", "204", "speaking", {"1", "2"}), 0));
    staff.push_back(Employee::fromJson(employeeJson("5", "Eve Marsh", "305", "doNotDisturb", {}), 0));
    staff.push_back(Employee::fromJson(employeeJson("6", "Fay Oak", "306", "someNewType", {"3"}), 0));
    return ContactBook(std::move(staff), {Department{"1", "Sales", "1001", "601"}, Department{"2", "Support", "1001", "702"}},
                       ClientsData::empty());
}

// Joins the ids into one string, so a single comparison checks both who was kept and in what
// order. This stays unambiguous while ids have one digit.
std::string ids(const std::vector<Employee>& staff)
{
    std::string out;
    for (const auto& e : staff)
        out += e.staffId;
    return out;
}

TEST(ContactBookModels, StaffFilterKeepsOrderAndAppliesSearchOnlineAndDepartments)
{
    const ContactBook book = staffBook();
    // "20" is found inside 203 and 204 but not in 102. Employee 6 is not among "none", although
    // the book has no department "3". In the combined case the departments leave 2, 3, 4 and 5,
    // the online step drops the offline 2, and "e" drops nobody.
    struct Case {
        const char* name;
        EmployeeFilter filter;
        const char* kept;
    } cases[] = {
        {"no filter", {}, "123456"},
        {"name, any case", {{}, false, "ANNA"}, "1"},
        {"e-mail, any case", {{}, false, "mail@tel"}, "3"},
        {"two digits of an extension", {{}, false, "20"}, "34"},
        {"online only keeps no presence, speaking, dnd, uncertain", {{}, true, ""}, "13456"},
        {"one department", {{"1"}, false, ""}, "14"},
        {"only none: those without any department", {{"none"}, false, ""}, "35"},
        {"department and none", {{"2", "none"}, false, ""}, "2345"},
        {"all three steps", {{"2", "none"}, true, "e"}, "345"},
        {"nobody", {{}, false, "zzz"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(book.getEmployees(c.filter)), c.kept);
    }
}

TEST(ContactBookModels, DepartmentSearchByNameOrExtension)
{
    const ContactBook book = staffBook();
    // An empty search returns the full list. Otherwise a part is enough, in any case for a name:
    // "SUP" finds Support, and "60" finds the extension 601.
    EXPECT_EQ(book.getDepartment("").size(), 2u);
    EXPECT_EQ(book.getDepartment("SUP").at(0).id, "2");
    EXPECT_EQ(book.getDepartment("60").at(0).id, "1");
    EXPECT_TRUE(book.getDepartment("x").empty());
}

TEST(ContactBookModels, LookupsMatchSipDirectionsAndExtensionsExactly)
{
    const ContactBook book = staffBook();
    // ASSERT stops the test here when nothing is found, since the next line dereferences the
    // result.
    ASSERT_TRUE(book.getEmployeeBySipName("sip-204"));
    EXPECT_EQ(book.getEmployeeBySipName("sip-204")->staffId, "4");
    EXPECT_FALSE(book.getEmployeeBySipName("+38044204")) << "a phone direction is no SIP name";
    EXPECT_FALSE(book.getEmployeeBySipName("SIP-204")) << "case-sensitive";
    ASSERT_TRUE(book.getEmployeeByExtensionNumber("305"));
    EXPECT_EQ(book.getEmployeeByExtensionNumber("305")->fio, "Eve Marsh");
    // The lookup needs the whole number, while the search in the staff filter accepts a part of
    // it.
    EXPECT_FALSE(book.getEmployeeByExtensionNumber("30"));
}

TEST(ContactBookModels, PresenceReadsUnknownTypesAsUncertainWithTitles)
{
    const ContactBook book = staffBook();
    const auto& staff = book.employees();
    EXPECT_EQ(staff[0].statusData->title(), "Online");
    EXPECT_FALSE(staff[2].statusData) << "no presence data";
    // Missing presence does not count as offline, which is why the online-only filter keeps
    // employee 3.
    EXPECT_FALSE(staff[2].isOffline());
    EXPECT_EQ(staff[3].statusData->title(), "Speaking");
    EXPECT_EQ(staff[4].statusData->type, StatusDataType::doNotDisturb);
    EXPECT_EQ(staff[4].statusData->title(), std::nullopt) << "no custom title sent";
    // A presence type the program does not know is kept as uncertain and does not make the record
    // unreadable, unlike an unknown direction type.
    EXPECT_EQ(staff[5].statusData->type, StatusDataType::uncertain);
    EXPECT_EQ(staff[5].statusData->title(), "Probably online");
}

TEST(ContactBookModels, RequiredMembersOfAnEmployeeAreStrict)
{
    const json good = employeeJson("1", "Anna", "101", "online", {});
    // The numeric current user id is matched against the whole text id: 1 matches "1", and 11 does
    // not.
    EXPECT_TRUE(Employee::fromJson(good, 1).isCurrentUser);
    EXPECT_FALSE(Employee::fromJson(good, 11).isCurrentUser);
    struct Case {
        const char* name;
        // The patch replaces whole top-level members and cannot remove one, so the "missing" cases
        // set null, which is refused for these members.
        json patch;
    } cases[] = {
        {"status not boolean", {{"status", "true"}}},
        {"staffId a number", {{"staffId", 1}}},
        {"fio missing", {{"fio", nullptr}}},
        {"unknown direction type", {{"directions", {{"main", {{{"type", "fax"}, {"direction", "1"}}}}, {"additional", json::array()}}}}},
        {"departments missing", {{"departments", nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json bad = good;
        bad.update(c.patch);
        EXPECT_THROW(Employee::fromJson(bad, 1), UnableToProcess);
    }
}

TEST(ContactBookModels, RemovingAClientKeepsPagingAndCopyWithKeepsTheRest)
{
    ClientsData clients;
    for (int id : {1, 2, 3}) {
        Client c;
        c.id = id;
        clients.clients.push_back(c);
    }
    clients.totalItems = 120;
    clients.currentPage = 1;
    clients.nextPage = 2;
    const ContactBook book(staffBook().employees(), staffBook().departments(), clients);
    const ContactBook removed = book.removeClientContact(2);
    ASSERT_EQ(removed.clientsData().clients.size(), 2u);
    EXPECT_EQ(removed.clientsData().clients[1].id, 3);
    // The total is left as it was loaded and does not drop to 119 with the removed client.
    EXPECT_EQ(removed.clientsData().totalItems, 120);
    EXPECT_EQ(removed.clientsData().nextPage, 2);
    // Removing an id that is not in the list gives an equal book, not an error.
    EXPECT_EQ(book.removeClientContact(99), book);
    // Only the staff is passed; clients and departments are carried over from the original book,
    // paging included.
    const ContactBook fewer = book.copyWith({book.employees().front()});
    EXPECT_EQ(fewer.employees().size(), 1u);
    EXPECT_EQ(fewer.clientsData(), clients);
    EXPECT_EQ(fewer.departments(), book.departments());
}

} // namespace
} // namespace tvy
