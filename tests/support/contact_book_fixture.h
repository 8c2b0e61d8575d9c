#pragma once

// The signed-in agent of CrmFixture with the contact book over the in-process
// fake platform: staff and departments from its directory, clients from its
// mini-CRM. Tests that include it link telvoy_repositories and
// telvoy_fake_platform.

#include "support/crm_fixture.h"
#include "support/fake_platform/fake_directory.h"

#include "repositories/contact_book/contact_book_repository.h"

namespace tvy::test {

class ContactBookFixture : public CrmFixture {
public:
    ContactBookFixture()
    {
        directory.install(fake);
        directory.addProject({kProjectId, kAuthKey, {}, FakeDirectory::json::array()});
        employeesProvider = std::make_unique<EmployeesAPIDataProvider>([this] { return fake.serviceUrl("apiV3"); });
        departmentsProvider = std::make_unique<DepartmentsDataProvider>([this] { return fake.serviceUrl("apiV3"); });
        contactBookMiniCrm = std::make_unique<MiniCrmAPIDataProvider>([this] { return fake.serviceUrl("miniCRM"); });
        contactBook = std::make_unique<ContactBookRepository>(*users, *employeesProvider, *departmentsProvider,
                                                              *contactBookMiniCrm);
    }

    FakeDirectory::Project& project() { return *directory.project(kProjectId); }
    // `count` clients named "Client <n>" (ids from 1).
    void addClients(int count, int firstId = 1)
    {
        for (int i = 0; i < count; ++i)
            miniCrm.addClient(kProjectId, FakeMiniCrm::client(firstId + i, kProjectId,
                                                              "Client " + std::to_string(firstId + i),
                                                              "+38050" + std::to_string(1000000 + firstId + i)));
    }
    // A few employees of every presence, the user (staff id 5001) among them,
    // and two departments.
    void addStaff()
    {
        using D = FakeDirectory;
        project().employees = {D::employee("5002", "Ann Lee", "1002", "online", {"1"}),
                               D::employee("5001", "Demo Agent", "1001", "online", {"1"}),
                               D::employee("5003", "Bob Stone", "1003", "offline", {"2"}),
                               D::employee("5004", "Carl Anders", "1004", "", {}),
                               D::employee("5005", "Dina Ray", "1005", "speaking", {"2"})};
        project().departments = {D::department("1", "Sales", "601"), D::department("2", "Support", "602")};
    }

    FakeDirectory directory;
    std::unique_ptr<EmployeesAPIDataProvider> employeesProvider;
    std::unique_ptr<DepartmentsDataProvider> departmentsProvider;
    std::unique_ptr<MiniCrmAPIDataProvider> contactBookMiniCrm;
    std::unique_ptr<ContactBookRepository> contactBook;
};

} // namespace tvy::test
