#pragma once

// The contact book's controller over ContactBookFixture, with a recorder in
// place of the call engine. Tests that include it link
// telvoy_bloc_contact_book, telvoy_repositories and telvoy_fake_platform.

#include "support/contact_book_fixture.h"

#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/contact_book/contact_book_calls.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "repositories/user/user_repository.h"
#include "services/caches/callback_cache.h"

namespace tvy::test {

class ContactBookBlocFixture : public ContactBookFixture {
public:
    ContactBookBlocFixture()
        : userRepository(*users, nullptr,
                         std::make_unique<CustomStatusDataProvider>([this] { return fake.serviceUrl("apiV3"); }),
                         std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5))),
          calls(ContactBookCalls::Port{[this] { return callCount; }, [this] { return activeCallInProgress; },
                                       [this](const std::string& number, const std::string& clientId) {
                                           dialled.push_back(number + "|" + clientId);
                                       },
                                       [this](const std::string& number) { transferred.push_back(number); }})
    {
    }
    ~ContactBookBlocFixture() { closeBloc(); }

    // A started controller (no first load queued).
    ContactBookBloc& makeBloc()
    {
        bloc = tvy::makeBloc<ContactBookBloc>(userRepository, *contactBook);
        return *bloc;
    }
    void closeBloc()
    {
        if (bloc)
            (void)bloc->close();
    }
    // The engine's numbers changed.
    void setCalls(int count, bool inProgress)
    {
        callCount = count;
        activeCallInProgress = inProgress;
        calls.notifyChanged();
    }

    UserRepository userRepository;
    int callCount = 0;
    bool activeCallInProgress = true;
    std::vector<std::string> dialled;
    std::vector<std::string> transferred;
    ContactBookCalls calls;
    std::unique_ptr<ContactBookBloc> bloc;
};

} // namespace tvy::test
