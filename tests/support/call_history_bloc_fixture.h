#pragma once

// The history's controller over CallHistoryFixture: the user, registry and
// telephony repositories it reads, a registrar that keeps its real-time
// record, and the client's back-off fixed at one second. Tests that include
// it link telvoy_bloc_call_history, telvoy_repositories and
// telvoy_fake_platform.

#include "support/call_history_fixture.h"

#include "bloc/call_history/call_history_bloc.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "data_providers/store/registry_data_provider.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "services/caches/callback_cache.h"

namespace tvy::test {

class CallHistoryBlocFixture : public CallHistoryFixture {
public:
    CallHistoryBlocFixture()
        : userRepository(*users, nullptr,
                         std::make_unique<CustomStatusDataProvider>([this] { return fake.serviceUrl("apiV3"); }),
                         std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5))),
          registryProvider(*storage), registry(registryProvider), telephony(contactBook.get())
    {
        callHistoryProvider->apiClient().setRandomSource([](int) { return 0; });
    }
    ~CallHistoryBlocFixture()
    {
        if (bloc)
            (void)bloc->close();
        finishPostedWork();
    }

    // A started controller (no first load queued).
    CallHistoryBloc& makeBloc()
    {
        if (bloc)
            (void)bloc->close();
        bloc = tvy::makeBloc<CallHistoryBloc>(CallHistoryBloc::Deps{.callHistory = *callHistory,
                                                                    .aiVoiceAgent = *aiVoiceAgent,
                                                                    .users = userRepository,
                                                                    .telephony = telephony,
                                                                    .registry = registry,
                                                                    .events = events});
        return *bloc;
    }
    void setVoiceBotEnabled(bool enabled)
    {
        User user = storedUser();
        user.voiceBotEnabled = enabled;
        await(users->setUser(user));
    }

    UserRepository userRepository;
    RegistryDataProvider registryProvider;
    RegistryRepository registry;
    TelephonyDataStoreRepository telephony;
    RecordingEvents events;
    std::unique_ptr<CallHistoryBloc> bloc;
};

} // namespace tvy::test
