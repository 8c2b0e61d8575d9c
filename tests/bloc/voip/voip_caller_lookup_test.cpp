// The call engine names its calls through the application's caller lookup:
// the engine on fake SIP sessions, the lookup over the fake platform's
// mini-CRM and CRM integration.
#include "main/voip/voip_hook_adapters.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "support/crm_fixture.h"
#include "fake_engine_fixture.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

// Rings fake incoming SIP sessions through a real engine and checks that the caller's name reaches
// everything that shows or stores it. A test first builds the engine with `make`, then seeds a
// client or CRM caller, and only then rings. The ringing helper returns the named call, which
// `expectNamed` compares with the last notification and the telephony store.
class VoIPCallerLookupTest : public FakeEngineTest {
protected:
    // The agent's project, with or without a CRM integration.
    void make(bool crmIntegration)
    {
        crm.emplace(crmIntegration);
        lookup.emplace(*crm->repository);
        VoIPBlocDeps deps{gateway, account, settings, telephony, notifier};
        deps.powerDialer = &dialer;
        deps.soundOutput = std::make_unique<FakeSoundOutput>(sounds);
        deps.callerLookup = &*lookup;
        deps.notificationUpdater = &updater;
        bloc = makeBloc<VoIPBloc>(std::move(deps));
    }
    // Rings a call from `number` and waits until the engine has named it.
    const ExtendedCall* ringAndWaitForName(const std::string& callId, const std::string& number)
    {
        auto session = std::make_shared<FakeSession>(calls::Direction::Incoming, callId, number);
        session->news = &gateway.agentNews;
        sessions.push_back(session);
        session->report(calls::CallState::Initiation);
        // The engine's table is searched by the session's call id plus "-tag", so a call rung as
        // "in" is found as "in-tag".
        const std::string id = callId + "-tag";
        // The call may appear before its name does, so both are awaited, with pending work settled
        // on each pass.
        spinUntil([&] {
            settle();
            return call(id) && call(id)->clientName;
        });
        return call(id);
    }
    void expectNamed(const ExtendedCall* c, const std::string& number, const std::string& name,
                     std::optional<std::int64_t> contactId)
    {
        // A fatal check, because the lines below dereference the call.
        ASSERT_TRUE(c);
        EXPECT_EQ(c->clientName, name);
        ASSERT_TRUE(c->crmCallData);
        EXPECT_EQ(c->crmCallData->getClientName(), name);
        // An expected `std::nullopt` means the contact id must be absent, not merely ignored.
        EXPECT_EQ(c->contactId, contactId);
        ASSERT_FALSE(updater.bodies.empty());
        EXPECT_EQ(updater.bodies.back(), std::make_pair(c->id, "Incoming call from " + name));
        const TelephonyData stored = telephony.getTelephonyData(QString::fromStdString(number));
        EXPECT_EQ(stored.name.toStdString(), name);
        EXPECT_EQ(stored.contactId, contactId);
    }

    std::optional<CrmFixture> crm;
    std::optional<VistrelInfoCallerLookup> lookup;
    TelephonyDataStoreRepository telephony;
    FakeNotificationUpdater updater;
    std::vector<std::shared_ptr<FakeSession>> sessions;
};

TEST_F(VoIPCallerLookupTest, ACallFromAMiniCrmClientCarriesItsName)
{
    make(false);
    // The number is stored with spaces, brackets and dashes but rings as +380501112233, so the
    // match must not depend on formatting.
    crm->miniCrm.addClient(CrmFixture::kProjectId,
                           FakeMiniCrm::client(17, CrmFixture::kProjectId, "Olga Ivanova", "+38 (050) 111-22-33"));
    expectNamed(ringAndWaitForName("in", "+380501112233"), "+380501112233", "Olga Ivanova", 17);
    EXPECT_EQ(crm->miniCrm.logins(), 1);
}

TEST_F(VoIPCallerLookupTest, ACallFromACrmCallerCarriesItsName)
{
    make(true);
    // First and last name arrive separately and must come out joined as "Ihor Sydorenko", with no
    // contact id.
    crm->addCrmCaller("+380931112233", {{"firstName", "Ihor"}, {"lastName", "Sydorenko"}, {"crmDataIsPresent", true}});
    expectNamed(ringAndWaitForName("in", "+380931112233"), "+380931112233", "Ihor Sydorenko", std::nullopt);
}

} // namespace
} // namespace tvy::test
