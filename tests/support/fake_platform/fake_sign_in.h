#pragma once

// The sign-in methods of the fake platform, over a small realistic directory:
// one person in two projects with several SIP names, reachable by SIP login,
// by e-mail and through a Google code. Passwords are checked the way the
// backend checks them: as digests with the request's timestamp.
//
//   FakePlatform fake; FakeSignIn signIn; signIn.install(fake);

#include "support/fake_platform/fake_platform.h"

#include <optional>
#include <set>
#include <string>

namespace tvy::test {

class FakeSignIn {
public:
    using json = nlohmann::ordered_json;

    static constexpr const char* kSipLogin = "ada.lovelace";
    static constexpr const char* kEmail = "ada@northwind.example";
    static constexpr const char* kPassword = "Analytical-Engine-1843";
    static constexpr const char* kRealm = "sip.kelvora.test";
    static constexpr const char* kGoogleCode = "4/0AeaYSHgoogle-code";
    static constexpr const char* kSocialId = "google-uid-1815";
    static constexpr std::int64_t kUserId = 5150;

    // Both projects' account records, in the backend's (unsorted) order.
    static json accounts(bool google = false);
    // The SIP password handed out for a SIP name.
    static std::string sipPassword(const std::string& sip) { return "sip-secret-" + sip; }

    // Adds "tvyApplicationGetSips", "tvyApplicationAuthSips",
    // "tvyApplicationLogout", "getTurnCreds" and "getTurnRegions".
    void install(FakePlatform& fake);

    // The digest the backend expects (exposed for tests of the fake); `realm`
    // is the SIP domain the client is configured with.
    static std::string expectedDigest(const std::string& login, const std::string& password,
                                      const std::string& loginType, const std::string& timestamp,
                                      const std::string& realm = kRealm);

    // The sign-in methods over a directory given as data (the "signIn" part
    // of a scenario file):
    //   {"realm": "127.0.0.1",
    //    "agents": [{"login": "demo.agent", "email": "demo@telvoy.test", "password": "...",
    //                "accounts": [...], "sipPasswords": {"1001": "secret1001"}}]}
    // "tvyApplicationGetSips" answers an agent's accounts and
    // "tvyApplicationAuthSips" its SIP passwords only for the digest of the
    // agent's password; anything else gets the backend's "Invalid login or
    // password". Also installs "tvyApplicationLogout".
    // An agent with "google": {"codes": ["..."], "userSocialNetworkId": "..."}
    // also signs in with Google: each code once, as the login of a
    // "googleOauth" sign-in (its accounts then carry the social id); after
    // that with the accounts' "userId" and the digest of the social id, as
    // the account choice and later refreshes send them.
    static void installAgents(FakePlatform& fake, const json& signIn);

    // Codes the Google flow accepts; a code works once.
    std::set<std::string> googleCodes{kGoogleCode};
    bool logoutFails = false;
    // The settings' cloud form every account carries (null: none stored).
    json accountSettings = nullptr;

private:
    bool checkCredentials(const json& params, bool& google) ;
};

} // namespace tvy::test
